/*
 * Loads music by script path and starts it at the place that matches the show's time. The two
 * loading functions share one helper that replaces the caller's player, while the switch and the
 * cue load into the existing player and make one only when there is none. The per-frame start
 * depends on the playing mark that playMusicFrom sets.
 */
#include "music/ShowMusic.h"

#include "platform/system/Clock.h"
#include "platform/system/Path.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace music {

namespace {

// The player is replaced before the file is tried, so after a failure the caller holds the new
// player, and pointers to the earlier one are invalid either way.
bool load(MusicPlayer*& player, SDL_Window* window, const std::string& path,
          bool module, std::string* failure)
{
    delete player;
    player = new MusicPlayer(window);
    const std::string file = sys::resolvePath(path);
    const bool loaded = module ? player->loadModule(file.c_str()) : player->loadStream(file.c_str());
    if (!loaded)
        *failure = std::string("the music ") + (module ? "module " : "stream ") + path +
                   " cannot be loaded: " + player->failure();
    return loaded;
}

}  // namespace

bool loadMusicModule(MusicPlayer*& player, SDL_Window* window,
                     const std::string& path, std::string* failure)
{
    return load(player, window, path, true, failure);
}

bool loadMusicStream(MusicPlayer*& player, SDL_Window* window,
                     const std::string& path, std::string* failure)
{
    return load(player, window, path, false, failure);
}

bool playMusicFrom(MusicPlayer& player, int32_t ticks, std::string* failure)
{
    if (!player.play(ticks)) {
        *failure = "the music cannot play: " + player.failure();
        return false;
    }
    // Set only once play has succeeded; it makes startMusic return early in later frames instead
    // of restarting the music.
    player.setPlaying(true);
    return true;
}

bool startMusic(MusicPlayer* player, int32_t playMusicTick, double t, std::string* failure)
{
    if (!player || playMusicTick == -1 || playMusicTick > t || player->playing())
        return true;
    // trunc(t) - play-music tick, kept inside 32 bits for any t.
    const double whole = std::clamp(std::trunc(t), -2147483648.0, 2147483647.0);
    // With t = 250.7 and a tick of 100 this gives 150. A negative tick can pass the int32 range,
    // hence the 64 bits: 2147483647 - (-5) is 2147483652, clamped below to 2147483647.
    const int64_t ticks = static_cast<int64_t>(whole) - playMusicTick;
    return playMusicFrom(*player, static_cast<int32_t>(std::clamp<int64_t>(ticks, INT32_MIN, INT32_MAX)), failure);
}

bool switchMusic(MusicPlayer*& player, SDL_Window* window, const std::string& path,
                 double* timeShift, std::string* failure)
{
    // Read before the old music is freed, so the shift covers freeing, loading and starting; a
    // failure leaves *timeShift unchanged.
    const uint32_t before = sys::milliseconds();
    if (!player)
        player = new MusicPlayer(window);
    player->free();
    const std::string file = sys::resolvePath(path);
    if (!player->loadStream(file.c_str())) {
        *failure = "the music stream " + path + " cannot be loaded: " + player->failure();
        return false;
    }
    if (!player->play(0)) {
        *failure = "the music cannot play: " + player->failure();
        return false;
    }
    *timeShift -= sys::ticksBetween(before, sys::milliseconds());
    return true;
}

bool cueMusic(MusicPlayer*& player, SDL_Window* window, const MusicCue& cue, std::string* failure)
{
    if (!player && cue.switchFile.empty())
        return true;    // a script without music
    if (!player)
        player = new MusicPlayer(window);
    // An empty switchFile gets this far only with an existing player, so there is one to ask for
    // its first file.
    const bool scriptMusic = cue.switchFile.empty();
    const std::string file = scriptMusic ? player->firstFile() : sys::resolvePath(cue.switchFile);
    // A cue for the file already held skips the reload and only rewinds.
    if (player->currentFile() != file) {
        player->free();
        const bool module = scriptMusic && player->firstIsModule();
        if (!(module ? player->loadModule(file.c_str()) : player->loadStream(file.c_str()))) {
            *failure = "the music " + (scriptMusic ? file : cue.switchFile) + " cannot be loaded: " + player->failure();
            return false;
        }
    }
    player->rewind();
    player->setPlaying(cue.playing);
    if (cue.playing)
        player->playAt(cue.ticks);  // false only past the music's end, where it is silent
    return true;
}

}  // namespace music
