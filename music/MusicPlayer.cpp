/*
 * Keeps a module handle, a stream handle and a current handle that equals whichever was loaded
 * last; playing and rewinding act on the current one. Each load first checks the library's version
 * and initialises the output, then opens the music, records its file and starts the output.
 * Failures leave their reason in one shared string, which a later success does not clear.
 */
#include "music/MusicPlayer.h"

#include "music/LibraryVersion.h"

namespace music {

bool MusicPlayer::fail(const std::string& reason)
{
    failure_ = reason;
    return false;
}

bool MusicPlayer::initialiseLibrary()
{
    if (!checkLibraryVersion())
        return fail(WrongVersionText);
    if (!audio::init(audio::DefaultOutputDevice, audio::OutputRate, 0, window_))
        return fail("the sound output cannot start: " + audio::lastError());
    return true;
}

// The first file is set once and survives both later loads and freeChannels, so the music a switch
// replaced can still be found.
void MusicPlayer::remember(const char* path, bool module)
{
    currentFile_ = path;
    if (firstFile_.empty()) {
        firstFile_ = path;
        firstIsModule_ = module;
    }
}

bool MusicPlayer::loadModule(const char* path)
{
    if (!initialiseLibrary())
        return false;
    module_ = audio::loadModule(path, audio::ModuleNormalRamping);
    if (module_ == 0)
        return fail(audio::lastError());
    // Set only after the load has succeeded; play and playAt compare it with module_ to choose
    // between module and stream calls.
    current_ = module_;
    remember(path, true);
    if (!audio::start())
        return fail("the sound output cannot start: " + audio::lastError());
    return true;
}

bool MusicPlayer::loadStream(const char* path)
{
    if (!initialiseLibrary())
        return false;
    stream_ = audio::createStreamFromFile(path, audio::StreamExactSeeking);
    if (stream_ == 0)
        return fail(audio::lastError());
    current_ = stream_;
    remember(path, false);
    if (!audio::start())
        return fail("the sound output cannot start: " + audio::lastError());
    return true;
}

bool MusicPlayer::play(int32_t ticks)
{
    if (current_ == 0)
        return fail("no music is loaded");
    if (current_ == module_) {
        if (!audio::playModule(module_))
            return fail("the module cannot play: " + audio::lastError());
        return true;
    }
    // The product is taken in 64 bits: in 32 it would wrap after some three hours.
    audio::setStreamPosition(stream_, static_cast<int64_t>(ticks) * BytesPerTick);
    // The results of positioning and playing are not examined, so a stream asked to start past its
    // end still counts as played; playAt reports that case as a failure.
    audio::playStream(stream_, false, 0);
    return true;
}

bool MusicPlayer::playAt(double ticks)
{
    if (current_ == 0)
        return fail("no music is loaded");
    // A fractional tick can land inside a sample frame, which would swap or split the channels, so
    // the position is rounded down to a whole frame. At 4 bytes a frame, 1.5 ticks is 13230 bytes
    // and becomes 13228.
    const auto bytes = static_cast<int64_t>(ticks * BytesPerTick);
    if (!audio::setChannelPosition(current_, bytes - bytes % audio::BytesPerFrame))
        return fail(audio::lastError());
    const bool played = current_ == module_ ? audio::playModule(module_) : audio::playStream(stream_, false, 0);
    return played || fail(audio::lastError());
}

void MusicPlayer::rewind()
{
    if (current_ == 0)
        return;
    // Stopping alone would leave the position where it was, so it is set to 0 as well.
    audio::stopChannel(current_);
    audio::setChannelPosition(current_, 0);
}

void MusicPlayer::freeChannels()
{
    audio::freeChannel(module_);
    audio::freeChannel(stream_);
    // Zero means no music, so play and playAt refuse and rewind does nothing until the next load.
    module_ = stream_ = current_ = 0;
    currentFile_.clear();
}

void MusicPlayer::free()
{
    audio::freeLibrary();
}

}  // namespace music
