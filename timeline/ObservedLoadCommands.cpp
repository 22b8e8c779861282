/*
 * Passes the loading calls on to a ShowLoadCommands member and reports around the script commands.
 * named() runs while the arguments of the inner call are evaluated, so the fileNamed hook sees the
 * file before the load begins. done() wraps the result, so commandDone runs afterwards, on failure
 * as well as on success. Both hand their value through unchanged.
 */
#include "timeline/ObservedLoadCommands.h"

// Returns the pointer it was given, so that it can stand inside an argument list.
const char* ObservedLoadCommands::named(const char* file)
{
    fileNamed(file);
    return file;
}

bool ObservedLoadCommands::done(bool ok)
{
    commandDone(ok);
    return ok;
}

bool ObservedLoadCommands::loadScene(Demo& d, const char* n, const char* f, std::string& why)
{
    return done(show_.loadScene(d, n, named(f), why));
}
bool ObservedLoadCommands::loadKeys(Demo& d, const char* n, const char* f, std::string& why)
{
    return done(show_.loadKeys(d, n, named(f), why));
}
bool ObservedLoadCommands::loadPic(Demo& d, const char* n, const char* f, std::string& why)
{
    return done(show_.loadPic(d, n, named(f), why));
}
bool ObservedLoadCommands::loadPict(Demo& d, const char* n, uint32_t key, const char* f, std::string& why)
{
    return done(show_.loadPict(d, n, key, named(f), why));
}
bool ObservedLoadCommands::loadPica(Demo& d, const char* n, const char* f, std::string& why)
{
    return done(show_.loadPica(d, n, named(f), why));
}
bool ObservedLoadCommands::loadAlpha(Demo& d, const char* n, const char* f, std::string& why)
{
    return done(show_.loadAlpha(d, n, named(f), why));
}
bool ObservedLoadCommands::loadText(Demo& d, const char* n, const char* f, std::string& why)
{
    return done(show_.loadText(d, n, named(f), why));
}
bool ObservedLoadCommands::loadKeymap(Demo& d, const char* n, const char* f, std::string& why)
{
    return done(show_.loadKeymap(d, n, named(f), why));
}
// There is no file to name here, so only the commandDone hook runs; the same holds for createPic.
bool ObservedLoadCommands::setFont(Demo& d, const char* k, const char* p, std::string& why)
{
    return done(show_.setFont(d, k, p, why));
}
bool ObservedLoadCommands::createPic(Demo& d, const char* n, std::string& why) { return done(show_.createPic(d, n, why)); }
bool ObservedLoadCommands::loadMod(Demo& d, const char* f, std::string& why)
{
    return done(show_.loadMod(d, named(f), why));
}
bool ObservedLoadCommands::loadStream(Demo& d, const char* f, std::string& why)
{
    return done(show_.loadStream(d, named(f), why));
}

void ObservedLoadCommands::createLoadingFont(Demo& d) { show_.createLoadingFont(d); }
void ObservedLoadCommands::drawLoadingText(Demo& d, float x, float y, uint32_t color, const char* text)
{
    show_.drawLoadingText(d, x, y, color, text);
}
// The result does not go through done(), since this is a step of the driver and not a script
// command. A failure here reaches the caller but not the hook.
bool ObservedLoadCommands::setUpCrossfader(Demo& d, std::string& why) { return show_.setUpCrossfader(d, why); }
void ObservedLoadCommands::setUpFader(Demo& d) { show_.setUpFader(d); }
void ObservedLoadCommands::touchPicture(Demo& d, Picture& p) { show_.touchPicture(d, p); }
void ObservedLoadCommands::prepareDrawing(Demo& d) { show_.prepareDrawing(d); }
