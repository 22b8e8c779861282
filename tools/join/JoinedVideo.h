#pragma once
// The join itself: the parts' video streams copied one after another into one file, packet for
// packet without decoding (each part starts on a key frame and refers to nothing before it), each
// part's pictures moved to the times of its frames in the run; and the parts' sound, read from
// their WAV files one after another, encoded once as AAC, so that the sound runs on across every
// join without a click or a gap. The container follows the output's name (.mp4, .mkv, ...).

#include "tools/join/PartSet.h"

#include <string>
#include <vector>

// Writes the joined video to `output` and, unless `soundOutput` is empty, the joined sound to
// that WAV file. False with *error (one line) when a part cannot be read, the parts' videos are
// encoded differently, or the output cannot be written.
bool joinParts(const std::vector<GivenPart>& parts, const std::string& output, const std::string& soundOutput,
               std::string* error);
