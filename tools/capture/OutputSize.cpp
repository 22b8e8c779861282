/*
 * Turns byte counts into short text, choosing the unit by size: 1572864 bytes are 1536 KB, past
 * the 1024 limit, so they read "1.5 MB".
 */
#include "tools/capture/OutputSize.h"

#include <cstdio>
#include <filesystem>

std::string sizeText(uint64_t bytes)
{
    const double kilobytes = static_cast<double>(bytes) / 1024.0;
    char text[32];
    if (kilobytes < 1024.0)
        std::snprintf(text, sizeof text, "%.0f KB", kilobytes);
    else if (kilobytes < 1024.0 * 1024.0)
        std::snprintf(text, sizeof text, "%.1f MB", kilobytes / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.2f GB", kilobytes / (1024.0 * 1024.0));
    return text;
}

std::string fileSizeText(const std::string& path)
{
    std::error_code unknown;
    const uintmax_t size = std::filesystem::file_size(path, unknown);
    // On an error file_size returns the largest value of its type, so 0 takes its place.
    return sizeText(unknown ? 0 : size);
}
