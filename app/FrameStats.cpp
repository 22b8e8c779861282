/*
 * Sorts timed frames into sections by tick and sums up each section as a line of text. The
 * constructor fixes the sections, record files one frame at a time, and report works on copies of
 * the times, so the recorded frames keep their order.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool frameStatsWanted()
{
    const char* value = std::getenv("SARVELIN_FRAME_STATS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

FrameStats::FrameStats(std::vector<int32_t> sectionStarts) : starts_(std::move(sectionStarts))
{
    std::sort(starts_.begin(), starts_.end());
    // Scenes sharing a start make one section: 0, 100, 100, 300 gives three.
    starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
    if (starts_.empty())
        starts_.push_back(0);
    sections_.resize(starts_.size());
}

void FrameStats::record(double tick, double seconds)
{
    // The last section starting at or before the tick; frames before the first go to the first.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), tick,
                                        [](double t, int32_t start) { return t < start; });
    // With starts 0, 100 and 300, tick 100 finds 300 at index 2 and so goes to section 1.
    const size_t section = after == starts_.begin() ? 0 : static_cast<size_t>(after - starts_.begin()) - 1;
    sections_[section].push_back({tick, seconds});
}

std::string FrameStats::report() const
{
    std::string lines;
    for (size_t i = 0; i < sections_.size(); ++i) {
        const std::vector<Frame>& frames = sections_[i];
        if (frames.empty())
            continue;
        std::vector<double> seconds;
        for (const Frame& frame : frames)
            seconds.push_back(frame.seconds);
        std::sort(seconds.begin(), seconds.end());
        const Frame& longest = *std::max_element(
            frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.seconds < b.seconds; });
        const auto rate = [](double s) { return s > 0.0 ? 1.0 / s : 0.0; };
        char line[200];
        // The times are sorted from short to long, so the middle one gives the median (the third
        // of four) and the last one the lowest rate.
        std::snprintf(line, sizeof line,
                      "section %zu from tick %d: %zu frames, median %.1f fps, lowest %.1f fps, longest %.1f ms at tick %.0f\n",
                      i, starts_[i], frames.size(), rate(seconds[seconds.size() / 2]), rate(seconds.back()),
                      longest.seconds * 1000.0, longest.tick);
        lines += line;
    }
    return lines;
}
