/*
 * Works out which share of a capture one machine takes and what its files are called. The choice
 * is read from the option's text first; an automatic one then gets its index from the job's
 * environment, which has to happen before partFrames and partFileName can use it.
 */
#include "tools/capture/CapturePart.h"

#include "app/options/OptionValues.h"

#include <filesystem>
#include <limits>

namespace {

constexpr int32_t MostParts = 100000;

}  // namespace

// Fills a local and copies it at the end, so *part is untouched on failure. The count is read
// first because it bounds the index: "3/8" passes, "9/8" does not.
bool readPartChoice(const std::string& text, PartChoice* part)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    PartChoice read;
    if (!readWholeNumber(text.substr(slash + 1), 1, MostParts, &read.count))
        return false;
    const std::string index = text.substr(0, slash);
    read.automatic = index == "auto";
    if (!read.automatic && !readWholeNumber(index, 1, read.count, &read.index))
        return false;
    *part = read;
    return true;
}

// Slurm's variable wins when both are set.
bool readPartIndex(PartChoice& part, const std::function<const char*(const char*)>& environment, std::string* used,
                   std::string* error)
{
    const char* slurm = environment("SLURM_ARRAY_TASK_ID");
    const char* kubernetes = environment("JOB_COMPLETION_INDEX");
    const char* name = slurm ? "SLURM_ARRAY_TASK_ID" : "JOB_COMPLETION_INDEX";
    const char* value = slurm ? slurm : kubernetes;
    if (!value) {
        *error = "--part auto/" + std::to_string(part.count) +
                 " needs SLURM_ARRAY_TASK_ID (a Slurm job array) or JOB_COMPLETION_INDEX (a Kubernetes Indexed Job)";
        return false;
    }
    int32_t index = 0;
    // Shifts a count from 0 to one from 1: of 8 parts, a completion index of 0 becomes part 1 and
    // 7 becomes part 8.
    const int32_t fromZero = slurm ? 0 : 1;
    if (!readWholeNumber(value, 1 - fromZero, part.count - fromZero, &index)) {
        *error = std::string(name) + "=" + value + " is not a part of " + std::to_string(part.count) + " (expected " +
                 std::to_string(1 - fromZero) + " to " + std::to_string(part.count - fromZero) + ")";
        return false;
    }
    part.index = index + fromZero;
    *used = std::string(name) + "=" + value;
    return true;
}

// Each part ends where the next begins, so no frame is lost or doubled: 10 frames in 3 parts give
// 0-3, 3-6 and 6-10. Multiplying before dividing is what spreads the remainder.
PartFrames partFrames(int64_t frames, int32_t index, int32_t count)
{
    return {frames * (index - 1) / count, frames * index / count};
}

std::string partFileName(const std::string& videoFile, int32_t index, int32_t count, const std::string& extension)
{
    std::filesystem::path name(videoFile);
    name.replace_extension();
    return name.string() + ".part-" + std::to_string(index) + "-of-" + std::to_string(count) + extension;
}
