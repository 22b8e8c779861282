#pragma once
// What the checker found, one finding per problem, printed in the style compilers use so that
// editors can jump to the place: "FILE:LINE: error: ..." or "FILE:LINE: warning: ...", and
// "FILE: warning: ..." where the problem has no line (an object file's chunk, a whole script).

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

enum class Severity { Warning, Error };

struct Finding {
    std::string file;       // as the user can open it: a script's path, "<built-in>", a resolved path
    int32_t line = 0;       // from 1; 0 when the problem has no line
    Severity severity = Severity::Warning;
    std::string message;
};

// "FILE:LINE: error: message" (without ":LINE" for line 0).
std::string formatFinding(const Finding& finding);

class Findings {
public:
    // Keeps a finding unless the same one was kept before (a line read again in a repeat block,
    // an object file used by two scenes).
    void add(Finding finding);
    void error(const std::string& file, int32_t line, const std::string& message);
    void warning(const std::string& file, int32_t line, const std::string& message);

    const std::vector<Finding>& all() const { return findings_; }
    int errors() const;
    int warnings() const;

    // Every finding, one line each, by file (in the order the files were met) and line, then the
    // summary line.
    void print(std::FILE* out) const;
    // "2 errors, 1 warning" or "no problems found".
    std::string summary() const;

private:
    std::vector<Finding> findings_;
    std::set<std::string> seen_;
};
