// A music file's sound on its own, for tools that look at it (a waveform) rather than play it:
// the same channel the library would mix, rendered here without the library's lock or output.

#include "platform/audio/Audio.h"
#include "platform/audio/ModuleChannel.h"
#include "platform/audio/StreamChannel.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace audio {

bool decodeFile(const char* path, bool module, int64_t maxFrames, const SoundBlock& take, std::string* failure)
{
    std::unique_ptr<Channel> channel;
    if (module) {
        channel = openModuleChannel(path, true, failure);
    } else if (auto decoder = openStreamDecoder(path, failure)) {
        channel = StreamChannel::create(std::move(decoder), failure);
    }
    if (!channel)
        return false;
    constexpr int blockFrames = 4096;
    std::vector<int16_t> block(static_cast<size_t>(blockFrames) * OutputChannels);
    for (int64_t done = 0; done < maxFrames;) {
        const int wanted = static_cast<int>(std::min<int64_t>(blockFrames, maxFrames - done));
        const int made = channel->render(block.data(), wanted);
        if (made > 0)
            take(block.data(), made);
        done += made;
        if (made < wanted)
            break;
    }
    return true;
}

}  // namespace audio
