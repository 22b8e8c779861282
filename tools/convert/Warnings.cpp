#include "tools/convert/Warnings.h"

void Warnings::add(const std::string& line)
{
    lines_.push_back(line);
    if (!quiet_ && out_)
        std::fprintf(out_, "sarvelin-convert: warning: %s\n", line.c_str());
}

std::string counted(size_t count, const std::string& singular, const std::string& plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural.empty() ? singular + "s" : plural);
}
