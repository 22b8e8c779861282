// One stream format's decoder (WAV, MP3 or Ogg Vorbis, chosen by FUZZ_STREAM_OPENER at build
// time): open, decode to the end, seek back into the middle and decode a little more.

#include "FuzzFile.h"
#include "platform/audio/StreamDecoder.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file;
    const std::string& path = file.fill(data, size);

    std::string failure;
    std::unique_ptr<audio::StreamDecoder> decoder = audio::FUZZ_STREAM_OPENER(path.c_str(), &failure);
    if (!decoder) {
        if (failure.empty())
            std::abort();   // a refusal always says why
        return 0;
    }
    const int channels = decoder->channels();
    if (channels <= 0 || decoder->rate() <= 0)
        std::abort();
    constexpr int chunk = 1024;
    std::vector<float> samples(static_cast<size_t>(chunk) * channels);
    int64_t frames = 0;
    // A stream decodes to its end; a bound keeps a long stream from costing the run its time.
    for (int calls = 0; calls < 4096; ++calls) {
        const int got = decoder->read(samples.data(), chunk);
        if (got < 0 || got > chunk)
            std::abort();
        if (got == 0)
            break;
        frames += got;
    }
    if (decoder->seek(frames / 2))
        decoder->read(samples.data(), chunk);
    decoder->seek(frames + 1000);
    return 0;
}
