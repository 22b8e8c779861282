/*
 * Turns interleaved stereo float frames at a source rate into frames at OutputRate through a
 * libswresample context, appending them to the caller's vector. A new object gets its context from
 * restart, which create calls before handing it out. push and drain share convert; the context
 * keeps source frames between calls, so the output of one push can depend on earlier ones, and
 * drain brings out what is still held at the end.
 */
#include "platform/audio/Resampler.h"

#include "platform/audio/Audio.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace audio {

struct Resampler::Filter {
    SwrContext* context = nullptr;
};

Resampler::Resampler(int sourceRate) : sourceRate_(sourceRate), filter_(std::make_unique<Filter>()) {}

std::unique_ptr<Resampler> Resampler::create(int sourceRate, std::string* failure)
{
    std::unique_ptr<Resampler> resampler(new Resampler(sourceRate));
    if (!resampler->restart()) {
        *failure = "cannot resample " + std::to_string(sourceRate) + " Hz sound";
        return nullptr;
    }
    return resampler;
}

Resampler::~Resampler()
{
    swr_free(&filter_->context);
}

bool Resampler::restart()
{
    // swr_free accepts a null context and leaves the pointer null, so the first start and later
    // ones take the same path, and frames held from earlier sound are dropped.
    swr_free(&filter_->context);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&filter_->context, &stereo, AV_SAMPLE_FMT_FLT, OutputRate, &stereo, AV_SAMPLE_FMT_FLT,
                            sourceRate_, 0, nullptr) < 0)
        return false;
    // Exact phases: every output frame's filter phase follows from its index alone. Without
    // interpolation between phases, and without a clipping stage, the output is a plain function
    // of the source frames around it.
    av_opt_set_int(filter_->context, "exact_rational", 1, 0);
    av_opt_set_int(filter_->context, "linear_interp", 0, 0);
    // The options must be set before this call, which builds the filter from them.
    return swr_init(filter_->context) >= 0;
}

void Resampler::convert(const float* stereo, int frames, std::vector<float>& out)
{
    // An upper bound that also counts the frames held in the context.
    const int room = swr_get_out_samples(filter_->context, frames);
    if (room <= 0)
        return;
    const size_t start = out.size();
    out.resize(start + 2 * static_cast<size_t>(room));
    auto* target = reinterpret_cast<uint8_t*>(out.data() + start);
    const auto* source = reinterpret_cast<const uint8_t*>(stereo);
    const int made = swr_convert(filter_->context, &target, room, stereo ? &source : nullptr, frames);
    // Cuts the vector back to what was made, two floats a frame: with room for 1000 frames and 940
    // made, it keeps 1880 of the 2000 new floats. An error keeps none.
    out.resize(start + 2 * static_cast<size_t>(made > 0 ? made : 0));
}

void Resampler::push(const float* stereo, int frames, std::vector<float>& out)
{
    convert(stereo, frames, out);
}

void Resampler::drain(std::vector<float>& out)
{
    convert(nullptr, 0, out);
}

}  // namespace audio
