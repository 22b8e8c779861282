#include "tools/showmaker/Tour.h"

#include "tools/showmaker/ContentBuilder.h"
#include "tools/showmaker/Pictures.h"
#include "tools/showmaker/TourFont.h"
#include "tools/showmaker/TourModule.h"
#include "tools/showmaker/TourPictures.h"
#include "tools/showmaker/TourScenes.h"

namespace showmaker {

namespace {

// The one line of the text file that the tour scrolls at its end. It has no line end: a text is
// drawn as one line, and a line end is a character the keymap does not define.
constexpr const char* kCredits =
    "This tour was made by sarvelin's own tools: its scenes, pictures, font, module and stream. "
    "Copy it, change it, and make it yours!";

// The stream the music switches to: the show's synthesiser, 46 seconds from a steady groove to a
// quiet close, faded out with the tour's last fade.
MusicPlan outroPlan()
{
    MusicPlan plan;
    plan.sections = {
        {0, Groove::Driving, 1, false, true},
        {320, Groove::Peak, 0, true, true},
        {640, Groove::Closing, 0, true, true},
    };
    plan.crashes = {0, 320};
    plan.impacts = {640};
    plan.fadeStartTick = 820;
    plan.endTick = 920;
    return plan;
}

} // namespace

std::vector<ContentFile> tourContent()
{
    ContentBuilder content;
    content.scene("hall.lws", hallScene(content, HallMotion::Circling));
    content.scene("hallswoop.lws", hallScene(content, HallMotion::Swoop));
    content.scene("gyro.lws", gyroScene(content));
    content.picture("tiles.jpg", tileTexture);
    content.picture("glass.jpg", glassTexture);
    content.picture("planet.jpg", planetTexture);
    content.picture("lens.jpg", lensFlare);

    content.picture("frame.jpg", framePicture);
    content.picture("framea.jpg", frameMask);
    content.file("badge.tga", [](const std::string& path) { return writeTga(badgePicture(), path); });
    content.file("font.tga", [](const std::string& path) {
        const FontPicture font = fontPicture();
        return writeTga(font.colour, path, &font.alpha);
    });
    content.bytes("font.map", fontKeymap);
    content.bytes("credits.txt", [] { return std::string(kCredits); });

    content.bytes("tour.mod", [] {
        const std::vector<uint8_t> module = writeMod(tourModule());
        return std::string(module.begin(), module.end());
    });
    content.music("outro.mp3", outroPlan(), 96);

    // The script at the top of the run folder, the files it loads under data/.
    ContentBuilder script;
    script.bytes(kTourScriptName, tourScript);
    std::vector<ContentFile> files = script.take();
    for (ContentFile& file : content.take()) {
        file.name = "data/" + file.name;
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace showmaker
