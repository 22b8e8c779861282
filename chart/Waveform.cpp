/*
 * Turns the show's music into an array of loudness peaks, one per fifth of a tick, and answers the
 * loudest value over a stretch of ticks. Building sorts the sources by starting tick, decodes each
 * no further than it is heard, and copies its peaks into the show's bins from its start on. One
 * scratch buffer is refilled for each source, so a file's peaks must be placed before the next
 * file is decoded.
 */
#include "chart/Waveform.h"

#include "platform/audio/Audio.h"
#include "platform/system/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t framesPerBin = audio::OutputRate / 20 / Waveform::binsPerTick;
// A show's end may lie at any tick a script writes; its sound is charted for six hours at most.
constexpr int64_t longestTicks = 6 * 60 * 60 * 20;

// The peaks of a file's first `bins` bins, decoded from its start.
bool filePeaks(const std::string& file, bool module, size_t bins, std::vector<uint16_t>& peaks, std::string* problem)
{
    peaks.assign(bins, 0);
    size_t frame = 0;
    const audio::SoundBlock take = [&](const int16_t* samples, int frames) {
        for (int i = 0; i < frames; ++i, ++frame) {
            const size_t bin = frame / framesPerBin;
            // Returning leaves frame where it is, so a later block stops at its first frame too
            // and nothing is written past the end of peaks.
            if (bin >= bins)
                return;
            for (int side = 0; side < audio::OutputChannels; ++side) {
                const int sample = samples[i * audio::OutputChannels + side];
                // The magnitude of -32768 is 32768, cut here to 32767 so that peakBetween cannot
                // answer above 1.
                peaks[bin] = std::max(peaks[bin], static_cast<uint16_t>(std::min(32767, std::abs(sample))));
            }
        }
    };
    std::string why;
    const std::string path = sys::resolvePath(file);
    if (audio::decodeFile(path.c_str(), module, static_cast<int64_t>(bins) * framesPerBin, take, &why))
        return true;
    if (problem && problem->empty())
        *problem = file + ": " + why;
    return false;
}

// Lays the file's sound into the show's bins from a tick on, up to the first bin `until`.
void place(const std::vector<uint16_t>& file, size_t fromBin, size_t until, std::vector<uint16_t>& show)
{
    for (size_t bin = fromBin; bin < until && bin < show.size(); ++bin)
        show[bin] = bin - fromBin < file.size() ? file[bin - fromBin] : 0;
}

}  // namespace

double Waveform::peakBetween(double fromTick, double toTick) const
{
    if (peaks.empty() || !(toTick > fromTick))
        return 0.0;
    const double last = static_cast<double>(peaks.size());
    // Clamping comes before the cast, since converting a negative or oversized double to size_t is
    // undefined. Rounding outwards counts bins that are partly covered: ticks 1.5 to 2.1 scale to
    // 7.5 and 10.5 and read bins 7 to 10.
    const auto first = static_cast<size_t>(std::clamp(std::floor(fromTick * binsPerTick), 0.0, last));
    const auto end = static_cast<size_t>(std::clamp(std::ceil(toTick * binsPerTick), 0.0, last));
    uint16_t peak = 0;
    for (size_t bin = first; bin < end; ++bin)
        peak = std::max(peak, peaks[bin]);
    return peak / 32767.0;
}

Waveform showWaveform(const ShowTimeline& timeline, std::string* problem)
{
    Waveform waveform;
    const auto totalBins = static_cast<size_t>(std::min<int64_t>(timeline.endTick, longestTicks)) * Waveform::binsPerTick;
    waveform.peaks.assign(totalBins, 0);

    // Each source plays from its start until the next switch.
    struct Source {
        int32_t tick;
        std::string file;
        bool module;
    };
    std::vector<Source> sources;
    if (!timeline.musicFile.empty() && timeline.playMusicTick != -1)
        sources.push_back({timeline.playMusicTick, timeline.musicFile, timeline.musicIsModule});
    for (const ShowTimeline::MusicSwitch& change : timeline.musicSwitches)
        sources.push_back({change.tick, change.file, false});
    // Stable, so sources on the same tick keep their order of entry and the last of them is heard:
    // the others end where they begin and are skipped below.
    std::stable_sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.tick < b.tick; });

    std::vector<uint16_t> peaks;
    for (size_t i = 0; i < sources.size(); ++i) {
        const size_t from = static_cast<size_t>(std::max(0, sources[i].tick)) * Waveform::binsPerTick;
        const size_t until =
            i + 1 < sources.size() ? static_cast<size_t>(std::max(0, sources[i + 1].tick)) * Waveform::binsPerTick
                                   : totalBins;
        // Also keeps the subtraction below from wrapping around when a source starts past the
        // charted end.
        if (from >= std::min(until, totalBins))
            continue;
        filePeaks(sources[i].file, sources[i].module, std::min(until, totalBins) - from, peaks, problem);
        place(peaks, from, until, waveform.peaks);
    }
    return waveform;
}
