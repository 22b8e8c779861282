#include "tools/convert/Warnings.h"

#include <algorithm>

// A material that several meshes use loses the same things for each: it is said once.
void Warnings::add(const std::string& line)
{
    if (std::find(lines_.begin(), lines_.end(), line) != lines_.end())
        return;
    lines_.push_back(line);
    if (!quiet_ && out_)
        std::fprintf(out_, "sarvelin-convert: warning: %s\n", line.c_str());
}

std::string counted(size_t count, const std::string& singular, const std::string& plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural.empty() ? singular + "s" : plural);
}
