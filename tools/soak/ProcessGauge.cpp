#include "tools/soak/ProcessGauge.h"

#include "platform/gfx/gl/GlContext.h"

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// VmRSS of /proc/self/status, in kB; 0 where it cannot be read.
int64_t residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            int64_t kb = 0;
            fields >> kb;
            return kb;
        }
    }
    return 0;
}

// The heap's blocks in use, the large ones the C library maps for themselves included, in kB.
int64_t heapKb()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>((info.uordblks + info.hblkhd) / 1024);
}

int openFiles()
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error))
        ++count;
    return count;
}

}  // namespace

GaugeReading readGauge()
{
    // The C library keeps memory the program has freed for its next allocations, tens of megabytes
    // after a capture of the whole show, and how much it keeps varies from run to run; given back
    // first, what stays resident is what the program and its libraries hold.
    malloc_trim(0);
    return {residentKb(), openFiles(), gfx::GlContext::liveObjects(), heapKb()};
}

std::string gaugeGrowth(const GaugeReading& warm, const GaugeReading& last, double memoryGrowth)
{
    std::string grown;
    const auto add = [&grown](const std::string& what) { grown += (grown.empty() ? "" : "; ") + what; };
    if (static_cast<double>(last.residentKb) > static_cast<double>(warm.residentKb) * (1.0 + memoryGrowth)) {
        std::ostringstream text;
        text.precision(1);
        text << std::fixed << "resident memory grew by "
             << 100.0 * static_cast<double>(last.residentKb - warm.residentKb) / static_cast<double>(warm.residentKb)
             << " % (" << warm.residentKb << " to " << last.residentKb << " kB), more than "
             << 100.0 * memoryGrowth << " %";
        add(text.str());
    }
    if (last.openFiles > warm.openFiles)
        add("open files grew from " + std::to_string(warm.openFiles) + " to " + std::to_string(last.openFiles));
    if (last.glObjects > warm.glObjects)
        add("GL objects grew from " + std::to_string(warm.glObjects) + " to " + std::to_string(last.glObjects));
    return grown;
}

std::string describe(const GaugeReading& reading)
{
    return "resident " + std::to_string(reading.residentKb) + " kB (heap " + std::to_string(reading.heapKb) +
           " kB), " + std::to_string(reading.openFiles) + " files, " + std::to_string(reading.glObjects) +
           " GL objects";
}
