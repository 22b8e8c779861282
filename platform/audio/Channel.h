#pragma once
// A source of sound in the output's format (44100 Hz, stereo, 16-bit), as the mixer sees it.
// Channels are used under the library's lock, one call at a time.

#include <cstdint>

namespace audio {

class Channel {
public:
    virtual ~Channel() = default;

    // Writes up to `frames` frames (interleaved left, right); returns how many were written.
    // Fewer than asked means the channel has reached its end.
    virtual int render(int16_t* out, int frames) = 0;

    // Moves to a frame of the output format; false when the frame lies at or past the end (the
    // channel is then at its end) or the channel cannot seek.
    virtual bool seek(int64_t frame) = 0;
};

}  // namespace audio
