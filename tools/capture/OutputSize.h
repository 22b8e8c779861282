#pragma once
// Sizes of written files as people read them, for the capture's summary line.

#include <cstdint>
#include <string>

// "850 KB", "12.5 MB", "1.20 GB" (1 KB = 1024 bytes).
std::string sizeText(uint64_t bytes);

// The size of a file as sizeText gives it; "0 KB" when it cannot be read.
std::string fileSizeText(const std::string& path);
