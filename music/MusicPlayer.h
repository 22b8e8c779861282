#pragma once
// The show's music: one tracker module or one stream, loaded by the script's loadmod or
// loadstream line, started by the sequencer at the position that matches the show's time and
// replaced by another stream at a switchmusic. A thin layer over the audio library: every load
// checks the library's version and initialises it again, and play positions a stream at
// 8820 bytes per tick (16-bit stereo at 44100 Hz, 20 ticks a second).

#include "platform/audio/Audio.h"

#include <cstdint>
#include <string>

struct SDL_Window;

namespace music {

constexpr int64_t BytesPerTick = 8820;

class MusicPlayer {
public:
    // A player with no music, not playing. The window owns the output; it may be null.
    explicit MusicPlayer(SDL_Window* window) : window_(window) {}

    // Loads a module or opens a stream, which becomes the player's current music, and starts
    // the output. False on failure, with the reason in failure().
    bool loadModule(const char* path);
    bool loadStream(const char* path);

    // Plays the current music: a module from its start (the position is not used), a stream
    // from `ticks` ticks in (silent when that lies past its end).
    bool play(int32_t ticks);

    // Plays the current music, module or stream alike, from `ticks` ticks in (a fraction of a
    // tick included); false when that lies past its end.
    bool playAt(double ticks);
    // Stops the current music and moves it back to its start, where a music just loaded stands.
    void rewind();

    // Shuts the audio library down: every handle of every player becomes invalid.
    void free();
    // Frees this player's own module and stream in the library, leaving the others playing.
    void freeChannels();

    bool playing() const { return playing_; }
    void setPlaying(bool playing) { playing_ = playing; }

    audio::Handle module() const { return module_; }
    audio::Handle stream() const { return stream_; }
    // The handle of the current music, 0 before anything is loaded.
    audio::Handle current() const { return current_; }

    // Why the last load or play failed.
    const std::string& failure() const { return failure_; }

    // The file of the current music, and the first music this player loaded (the script's own,
    // which a music switch replaces), with whether that one was a module.
    const std::string& currentFile() const { return currentFile_; }
    const std::string& firstFile() const { return firstFile_; }
    bool firstIsModule() const { return firstIsModule_; }

private:
    bool initialiseLibrary();
    void remember(const char* path, bool module);
    bool fail(const std::string& reason);

    SDL_Window* window_;
    audio::Handle module_ = 0;
    audio::Handle stream_ = 0;
    audio::Handle current_ = 0;
    bool playing_ = false;
    std::string failure_;
    std::string currentFile_;
    std::string firstFile_;
    bool firstIsModule_ = false;
};

}  // namespace music
