#pragma once
// What makes two captures one run, so that parts of different runs are never joined: the options
// that change what is drawn or how it is encoded, the script, and the files that the script and
// its scenes name (every word of theirs that names a file here), hashed with SHA-256.

#include "tools/capture/CaptureOptions.h"
#include "tools/capture/FrameSink.h"

#include <string>

// The run's options as a command line: size, rate, range, encoding and script.
std::string runOptionsText(const CaptureOptions& options, const CaptureRange& range);

// The hash, as 64 hexadecimal digits.
std::string runHash(const CaptureOptions& options, const CaptureRange& range, const std::string& script);
