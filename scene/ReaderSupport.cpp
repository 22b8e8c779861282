#include "scene/ReaderSupport.h"

#include <cstdio>

bool readWholeFile(const std::string& path, std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes.clear();
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, read);
    // A folder opens on some systems but cannot be read.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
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
    if (found != fresh.get())
        return found;  // already loaded from that file; the fresh picture is not needed
    if (isRegistered(*registry, found)) {
        fresh.release();  // the registry owns it now
        return found;
    }
    loaded = false;
    keeper = std::move(fresh);
    return keeper.get();
}
