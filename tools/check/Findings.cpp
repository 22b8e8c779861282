/*
 * Collects problems as they are reported, drops repeats, and prints them grouped by file with a
 * closing count. Each added finding is formatted once to serve as its own duplicate key, and the
 * same format is used for the printed lines. The stored order stays the order of arrival; only
 * printing sorts, and it sorts a copy.
 */
#include "tools/check/Findings.h"

#include <algorithm>

namespace {

std::string counted(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string formatFinding(const Finding& finding)
{
    std::string text = finding.file;
    if (finding.line > 0)
        text += ':' + std::to_string(finding.line);
    text += finding.severity == Severity::Error ? ": error: " : ": warning: ";
    return text + finding.message;
}

void Findings::add(Finding finding)
{
    // The key is the whole printed line, so the same message at another line or with another
    // severity is kept as a separate finding.
    if (seen_.insert(formatFinding(finding)).second)
        findings_.push_back(std::move(finding));
}

void Findings::error(const std::string& file, int32_t line, const std::string& message)
{
    add({file, line, Severity::Error, message});
}

void Findings::warning(const std::string& file, int32_t line, const std::string& message)
{
    add({file, line, Severity::Warning, message});
}

int Findings::errors() const
{
    return static_cast<int>(std::count_if(findings_.begin(), findings_.end(),
                                          [](const Finding& f) { return f.severity == Severity::Error; }));
}

int Findings::warnings() const
{
    // Severity has two values, so whatever is not an error is a warning.
    return static_cast<int>(findings_.size()) - errors();
}

std::string Findings::summary() const
{
    if (findings_.empty())
        return "no problems found";
    return counted(errors(), "error", "errors") + ", " + counted(warnings(), "warning", "warnings");
}

void Findings::print(std::FILE* out) const
{
    // By file, in the order the files were first met, and by line within a file.
    std::vector<std::string> files;
    for (const Finding& finding : findings_)
        if (std::find(files.begin(), files.end(), finding.file) == files.end())
            files.push_back(finding.file);
    // A file's rank is its place in files; every finding's file was put there by the loop above,
    // so the search succeeds.
    const auto fileIndex = [&](const Finding& f) { return std::find(files.begin(), files.end(), f.file) - files.begin(); };
    std::vector<Finding> sorted = findings_;
    // Stable, so findings on the same line of a file keep the order they were added in.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Finding& a, const Finding& b) {
        const auto fileA = fileIndex(a), fileB = fileIndex(b);
        return fileA != fileB ? fileA < fileB : a.line < b.line;
    });
    for (const Finding& finding : sorted)
        std::fprintf(out, "%s\n", formatFinding(finding).c_str());
    std::fprintf(out, "%s\n", summary().c_str());
}
