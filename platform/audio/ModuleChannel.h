#pragma once
// A tracker module (MOD, S3M, XM, IT and the other formats of libopenmpt) as a channel, rendered
// at 44100 Hz, stereo, played once through.

#include "platform/audio/Channel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace audio {

// Null, with the reason in *failure, when the file is missing, empty or not a module.
// With `ramping` volume changes are ramped as usual; without it they are not ramped at all.
std::unique_ptr<Channel> openModuleChannel(const char* path, bool ramping, std::string* failure);

}  // namespace audio
