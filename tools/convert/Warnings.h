#pragma once
// The losses of a conversion, one line each, naming the item that loses something. They go to
// stderr as "sarvelin-convert: warning: ..." as they are found, unless the user asked for quiet.

#include <cstdio>
#include <string>
#include <vector>

// "1 surface", "2 surfaces": a count with its noun, the plural made with an s unless given.
std::string counted(size_t count, const std::string& singular, const std::string& plural = "");

class Warnings {
public:
    explicit Warnings(std::FILE* out = stderr, bool quiet = false) : out_(out), quiet_(quiet) {}

    // Gives the line, unless it was given already.
    void add(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::FILE* out_;
    bool quiet_;
    std::vector<std::string> lines_;
};
