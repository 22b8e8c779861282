/*
 * Returns failures to the readers as values, and settles who owns a picture after a lookup: the
 * registry when it holds the picture, otherwise the caller's keeper.
 */
#include "scene/ReaderSupport.h"

#include "platform/system/FileRead.h"

#include <cstdio>

bool readWholeFile(const std::string& path, std::string& bytes)
{
    return sys::readRegularFile(path, maxLightWaveFileSize, bytes) == sys::FileRead::Done;
}

bool refuseFile(std::string* failure, std::string_view path, std::string_view reason)
{
    std::string line;
    line.append(path).append(": ").append(reason);
    if (failure) {
        *failure = std::move(line);
    } else {
        std::fprintf(stderr, "sarvelin: %s\n", line.c_str());
        std::fflush(stderr);
    }
    return false;
}

namespace {

// Compares addresses, not paths, so it answers whether this very picture is linked into the
// registry's list.
bool isRegistered(const PictureRegistry& registry, const Picture* picture)
{
    for (const Picture* entry = registry.head; entry; entry = entry->next)
        if (entry == picture)
            return true;
    return false;
}

}  // namespace

Picture* findOrLoadImage(PictureRegistry* registry, gfx::Device* device, const std::string& path,
                         std::unique_ptr<Picture>& keeper, bool& loaded)
{
    loaded = true;
    auto fresh = std::make_unique<Picture>();
    fresh->device = device;
    if (!registry) {
        loaded = false;
        keeper = std::move(fresh);
        return keeper.get();
    }
    Picture* found = fresh.get();
    findOrLoadSurfaceImage(*registry, path.c_str(), &found);
    // While found still points at fresh, the lookup alone does not show whether loading worked;
    // membership in the registry's list decides that below.
    if (found != fresh.get())
        return found;  // already loaded from that file; the fresh picture is not needed
    if (isRegistered(*registry, found)) {
        // Without the release, fresh would delete a picture still linked in the registry.
        fresh.release();  // the registry owns it now
        return found;
    }
    loaded = false;
    keeper = std::move(fresh);
    return keeper.get();
}
