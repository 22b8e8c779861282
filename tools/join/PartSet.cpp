/*
 * Turns the names given on the command line into an ordered, checked list of parts. Each name is
 * mapped to a manifest, the manifest is read, and the video and sound paths are built from the
 * manifest's own folder. The list then passes its checks in a fixed order, and the later ones lean
 * on the earlier: neighbours can be compared for duplicates and gaps only once the list is sorted.
 * The caller's list is written only after the last check.
 */
#include "tools/join/PartSet.h"

#include <algorithm>
#include <filesystem>

namespace {

bool fail(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

std::string partName(const PartManifest& m)
{
    return "part " + std::to_string(m.index) + " of " + std::to_string(m.count);
}

}  // namespace

std::string manifestFileOf(const std::string& given)
{
    // Only the last extension is exchanged, so show.part-1-of-3.mp4 gives
    // show.part-1-of-3.manifest.
    std::filesystem::path path(given);
    if (path.extension() == ".manifest")
        return given;
    return path.replace_extension(".manifest").string();
}

bool readPartSet(const std::vector<std::string>& given, std::vector<GivenPart>* parts, std::string* error)
{
    std::vector<GivenPart> read;
    for (const std::string& name : given) {
        GivenPart part;
        part.manifestFile = manifestFileOf(name);
        if (!readPartManifest(part.manifestFile, &part.manifest, error))
            return false;
        const std::filesystem::path folder = std::filesystem::path(part.manifestFile).parent_path();
        part.videoFile = (folder / part.manifest.video).string();
        part.soundFile = (folder / part.manifest.sound).string();
        read.push_back(part);
    }
    if (read.empty())
        return fail(error, "no part given");
    const GivenPart& first = read.front();
    for (const GivenPart& part : read)
        if (part.manifest.run != first.manifest.run || part.manifest.count != first.manifest.count)
            return fail(error, part.manifestFile + " is a part of another run than " + first.manifestFile +
                                   " (another script, other files or other options)");
    // `first` is a reference to the front element, so after the sort it names the part with the
    // lowest index. Its count still serves, because the counts are known to be equal by now.
    std::stable_sort(read.begin(), read.end(),
                     [](const GivenPart& a, const GivenPart& b) { return a.manifest.index < b.manifest.index; });
    for (size_t i = 1; i < read.size(); ++i)
        if (read[i].manifest.index == read[i - 1].manifest.index)
            return fail(error, partName(read[i].manifest) + " is given twice: " + read[i - 1].manifestFile + " and " +
                                   read[i].manifestFile);
    // With parts 1 and 3 of 3 this stops at index 2, where read[1] holds part 3; with parts 1 and
    // 2 of 3 it stops at index 3, past the end of the list.
    for (int32_t index = 1; index <= first.manifest.count; ++index)
        if (static_cast<size_t>(index) > read.size() || read[static_cast<size_t>(index) - 1].manifest.index != index)
            return fail(error, "part " + std::to_string(index) + " of " + std::to_string(first.manifest.count) +
                                   " is missing");
    for (size_t i = 0; i < read.size(); ++i) {
        const PartManifest& m = read[i].manifest;
        // lastFrame is inclusive: after a part that ends at frame 299 the next must start at 300.
        if (i > 0 && m.firstFrame != read[i - 1].manifest.lastFrame + 1)
            return fail(error, partName(m) + " starts at frame " + std::to_string(m.firstFrame) + ", not after frame " +
                                   std::to_string(read[i - 1].manifest.lastFrame) + " where the part before it ends");
        if (!m.complete())
            return fail(error, partName(m) + " is not complete: " + std::to_string(m.written) + " of " +
                                   std::to_string(m.frames()) + " frames written (" + read[i].manifestFile + ")");
    }
    *parts = read;
    return true;
}
