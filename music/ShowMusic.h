#pragma once
// The music's part in the show: the script's loading commands loadmod and loadstream, and the
// sequencer's music start and music switch. Each returns false with the reason in *failure when
// the show cannot go on; the caller then ends the show with that reason. File names are taken
// as the script writes them (backslashes, any letter case).

#include "music/MusicPlayer.h"

#include <cstdint>
#include <string>

struct SDL_Window;

namespace music {

// loadmod and loadstream: a new player bound to the window takes the place of `player` (an
// earlier player is deleted; its music stays loaded in the library) and loads the file. The
// player belongs to the caller.
bool loadMusicModule(MusicPlayer*& player, SDL_Window* window,
                     const std::string& path, std::string* failure);
bool loadMusicStream(MusicPlayer*& player, SDL_Window* window,
                     const std::string& path, std::string* failure);

// Plays the music from `ticks` ticks in and marks the player playing.
bool playMusicFrom(MusicPlayer& player, int32_t ticks, std::string* failure);

// The music start, once per frame at the show's time t (ticks, after the time shift): when there
// is a player, the play-music tick is set (not -1) and has passed, and the player is not yet
// playing, plays it from trunc(t) - play-music tick ticks and marks it playing. A show started
// at an offset thus hears the music from the matching place.
bool startMusic(MusicPlayer* player, int32_t playMusicTick, double t, std::string* failure);

// The music switch of one started switchmusic event: shuts the library down, loads the file as a
// stream into the same player and plays it from its start, then lowers *timeShift by the ticks
// the switch took by the show's millisecond clock, as the frame clock counts them too. With no
// player yet (a script without music), a new one bound to the window is made for the caller.
bool switchMusic(MusicPlayer*& player, SDL_Window* window, const std::string& path,
                 double* timeShift, std::string* failure);

// Where the show's music stands at a moment of the show: not started yet, or playing the
// script's own music or the stream of a switchmusic, so many ticks in.
struct MusicCue {
    bool playing = false;
    std::string switchFile;     // empty: the music the script loaded; else as the switchmusic writes it
    double ticks = 0.0;         // the position, in ticks of 8820 bytes
};

// Brings the player to the cue: loads the wanted music when the player holds another one, then
// plays it from the cue's position and marks the player playing, or, when the cue is not playing,
// leaves it stopped at its start. A position past the music's end leaves it silent. False with
// the reason when the wanted music cannot be loaded.
bool cueMusic(MusicPlayer*& player, SDL_Window* window, const MusicCue& cue, std::string* failure);

}  // namespace music
