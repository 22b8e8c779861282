#pragma once
// The audio library: one process-wide output, on SDL2, at 44100 Hz, stereo, 16-bit, that mixes
// every playing channel. A channel is a stream (MP3, MP2, MP1, Ogg Vorbis or WAV, converted to the
// output's rate and to stereo on the way) or a tracker module (MOD, S3M, XM, IT and the other
// formats of libopenmpt). Decoding happens on the output's side, in SDL's audio callback, so that
// no call here waits on playback. A stream's position is counted in bytes of the output format,
// 4 bytes a frame, whatever the file's own rate and channels.
//
// The calls are made from one thread; the callback shares the library's state with them under a
// lock. Handles are never reused, so a handle kept past freeLibrary() stays invalid.
//
// Without sound hardware (SDL_AUDIODRIVER=dummy) the output still takes the sound at the pace of
// real time. Besides the output device there is a manual output (device 0, or setManualOutput): nothing is
// opened and the channels advance only when the caller renders them, which makes the sound of a
// captured video sample-exact and lets tests read exactly what would have been played.

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace audio {

using Handle = uint32_t;  // 0 is no channel

constexpr uint32_t LibraryVersion = 2;
constexpr int OutputRate = 44100;
constexpr int OutputChannels = 2;
constexpr int BytesPerFrame = 4;

// Devices for init: no output at all (the caller renders), or the system's default output.
constexpr int NoOutputDevice = 0;
constexpr int DefaultOutputDevice = 1;

// Flags of loadModule and createStreamFromFile.
constexpr uint32_t ModuleNormalRamping = 0x200;  // without it, volume changes are not ramped
constexpr uint32_t StreamExactSeeking = 0x20000;  // streams always seek exactly; accepted for form

// The library's version: 2.
uint32_t version();

// Opens the output (paused until start) at `frequency`, which must be 44100. The window is only
// the owner of the output and may be null. Initialising an initialised library keeps its output
// and its channels and succeeds.
bool init(int device, int frequency, uint32_t flags, SDL_Window* window);

// A module from a file; 0 on failure. The module plays from its start at 44100 Hz, stereo.
Handle loadModule(const char* path, uint32_t flags);

// A stream from a file, positioned at its start; 0 on failure. The format is taken from the
// file's contents, not its name.
Handle createStreamFromFile(const char* path, uint32_t flags);

// Starts (or resumes) the output.
bool start();

// Plays a module from where it stands (its start, when fresh).
bool playModule(Handle module);

// Moves a stream to a byte position of the output format (rounded down to a whole frame).
// A position at or past the end leaves the stream at its end, silent, and returns false.
bool setStreamPosition(Handle stream, int64_t bytes);

// Plays a stream from its current position. A flush restarts it from its start.
bool playStream(Handle stream, bool flush, uint32_t flags);

// Moves a stream or a module to a byte position of the output format (rounded down to a whole
// frame); false, with the channel at its end, when the position lies at or past its end.
bool setChannelPosition(Handle channel, int64_t bytes);

// Stops a stream or a module where it stands; playStream or playModule goes on from there.
bool stopChannel(Handle channel);

// Frees one stream or module (0 and unknown handles are let be); the others play on.
void freeChannel(Handle channel);

// Holds the output: every channel keeps its place until start() resumes it.
bool pause();

// Closes the output and frees every channel.
void freeLibrary();

// Why the last failed call failed, in a few words; empty before any failure.
const std::string& lastError();

// --- Beyond the calls of the player: for tests and the capture tool ---

// With this set, init opens no output device whatever device it is given.
void setManualOutput(bool manual);

// Whether a channel is playing (false at its end and for unknown handles).
bool isPlaying(Handle channel);

// The channel's position in bytes of the output format: where the next frame handed to the
// output comes from. -1 for an unknown handle.
int64_t channelPosition(Handle channel);

// Renders the next `frames` frames of the mix (interleaved left, right) as the output would have
// played them, advancing every playing channel. Only without an output device; false otherwise.
bool render(int16_t* out, int frames);

// Decodes a module (module true) or a stream file on its own, apart from the output and every
// channel, as the output would play it from its start, and hands the sound to `take` a block at a
// time (interleaved left, right); stops at the end or after maxFrames frames. False, with the
// reason in *failure, when the file cannot be opened.
using SoundBlock = std::function<void(const int16_t* samples, int frames)>;
bool decodeFile(const char* path, bool module, int64_t maxFrames, const SoundBlock& take, std::string* failure);

}  // namespace audio
