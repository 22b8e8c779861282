#pragma once
// The show's music from its plan to a file: the composed notes are played through the mixer,
// faded out at the plan's end, softly limited, and encoded as an MP3 stream (MPEG-1 layer III,
// 44100 Hz, joint stereo, constant bit rate) through LAME.

#include "tools/showmaker/Song.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace showmaker {

// Renders the whole piece and hands it out in blocks of interleaved 16-bit stereo samples
// (left, right, left, ...), plan.endTick x 2205 sample pairs in all.
void renderMusic(const MusicPlan& plan, const std::function<void(const int16_t* interleaved, int pairs)>& sink);

// Renders and encodes the piece into an MP3 file. False when the encoder cannot be set up or the
// file cannot be written.
bool writeMusicMp3(const MusicPlan& plan, const std::string& path, int kilobitsPerSecond = 192, int quality = 7);

} // namespace showmaker
