/*
 * Saves and loads a part's manifest as a signature line followed by named fields. Writing goes to
 * a temporary file that is then renamed over the real one. Reading checks size and signature,
 * gathers the fields into a map, so that their order does not matter, and then checks each value's
 * range. The caller's manifest is assigned only after every check has passed.
 */
#include "media/PartManifest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace {

constexpr const char* Signature = "sarvelin-part 1";
// Checked before any line is read, so a huge file given by mistake is not pulled into memory.
constexpr std::uintmax_t LargestManifest = 64 * 1024;

// Writes through error without testing it, so callers must pass a real string.
bool fail(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

// A whole number from low to high, digits only.
bool readNumber(const std::string& text, int64_t low, int64_t high, int64_t* value)
{
    // Eighteen digits always fit 64 bits, so stoll cannot throw; signs and blanks fail the digit
    // test.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::stoll(text);
    // The value is stored even when it is out of range, so go by the result.
    return *value >= low && *value <= high;
}

}  // namespace

bool writePartManifest(const std::string& path, const PartManifest& m, std::string* error)
{
    std::ostringstream text;
    text << Signature << "\n"
         << "run " << m.run << "\n"
         << "part " << m.index << " of " << m.count << "\n"
         << "frames " << m.firstFrame << " " << m.lastFrame << "\n"
         << "fps " << m.fps << "\n"
         << "size " << m.width << "x" << m.height << "\n"
         << "options " << m.options << "\n"
         << "video " << m.video << "\n"
         << "sound " << m.sound << "\n"
         << "written " << m.written << "\n";
    // The temporary name lies in the same folder, so the rename does not have to cross file
    // systems.
    const std::string written = path + ".new";
    {
        // Binary mode keeps the line ends as LF, which the reader's exact signature comparison
        // relies on. The flush brings out write errors, and the enclosing block closes the file
        // before it is renamed.
        std::ofstream file(written, std::ios::binary | std::ios::trunc);
        file << text.str();
        if (!file.flush())
            return fail(error, "cannot write " + path);
    }
    std::error_code why;
    std::filesystem::rename(written, path, why);
    if (why)
        return fail(error, "cannot write " + path + ": " + why.message());
    return true;
}

bool readPartManifest(const std::string& path, PartManifest* manifest, std::string* error)
{
    std::error_code why;
    const std::uintmax_t bytes = std::filesystem::file_size(path, why);
    if (why)
        return fail(error, "cannot read the part " + path + ": " + why.message());
    if (bytes > LargestManifest)
        return fail(error, path + " is not a part's manifest: it is too large");
    std::ifstream file(path, std::ios::binary);
    std::string line;
    if (!std::getline(file, line) || line != Signature)
        return fail(error, path + " is not a part's manifest (written by sarvelin-capture --part)");
    std::map<std::string, std::string> fields;
    while (std::getline(file, line)) {
        // Only the first blank splits, so the options keep their own blanks. An empty value is
        // accepted here as long as the blank is there; a repeated name replaces the earlier value.
        const size_t blank = line.find(' ');
        if (blank == std::string::npos || blank == 0)
            return fail(error, path + ": a line without a name and a value: \"" + line + "\"");
        fields[line.substr(0, blank)] = line.substr(blank + 1);
    }
    for (const char* name : {"run", "part", "frames", "fps", "size", "options", "video", "sound", "written"})
        if (fields.count(name) == 0)
            return fail(error, path + ": the field \"" + name + "\" is missing");

    PartManifest m;
    m.run = fields["run"];
    m.options = fields["options"];
    m.video = fields["video"];
    m.sound = fields["sound"];
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    // Leaves room to multiply a frame number by 1000 without overflow.
    constexpr int64_t mostFrames = std::numeric_limits<int64_t>::max() / 1000;
    int64_t index = 0, count = 0, first = 0, last = 0, fps = 0, width = 0, height = 0, written = 0;
    std::istringstream part(fields["part"]), frames(fields["frames"]), size(fields["size"]);
    std::string indexText, of, countText, firstText, lastText, sizeText;
    // A missing word leaves its string empty, which the checks below refuse.
    part >> indexText >> of >> countText;
    frames >> firstText >> lastText;
    size >> sizeText;
    const size_t x = sizeText.find('x');
    if (m.run.empty() || m.video.empty() || m.sound.empty())
        return fail(error, path + ": the run, video or sound is empty");
    // The count is read first because it is the upper limit for the index: 2 of 4 passes, 5 of 4
    // does not.
    if (of != "of" || !readNumber(countText, 1, most, &count) || !readNumber(indexText, 1, count, &index))
        return fail(error, path + ": bad part \"" + fields["part"] + "\"");
    // The first frame is the lower limit for the last, so a part holds at least one frame.
    if (!readNumber(firstText, 0, mostFrames, &first) || !readNumber(lastText, first, mostFrames, &last))
        return fail(error, path + ": bad frames \"" + fields["frames"] + "\"");
    if (!readNumber(fields["fps"], 1, 1000, &fps))
        return fail(error, path + ": bad fps \"" + fields["fps"] + "\"");
    // The test for x must come first, since the substr calls depend on its position.
    if (x == std::string::npos || !readNumber(sizeText.substr(0, x), 1, 8192, &width) ||
        !readNumber(sizeText.substr(x + 1), 1, 8192, &height))
        return fail(error, path + ": bad size \"" + fields["size"] + "\"");
    // Fewer frames than the part holds is still valid: frames 1000 to 1999 allow 0 to 1000
    // written, and complete() tells the difference.
    if (!readNumber(fields["written"], 0, last - first + 1, &written))
        return fail(error, path + ": bad count of frames written \"" + fields["written"] + "\"");
    // The limits above keep these values within 32 bits, so the casts lose nothing.
    m.index = static_cast<int32_t>(index);
    m.count = static_cast<int32_t>(count);
    m.firstFrame = first;
    m.lastFrame = last;
    m.fps = static_cast<int32_t>(fps);
    m.width = static_cast<int32_t>(width);
    m.height = static_cast<int32_t>(height);
    m.written = written;
    *manifest = m;
    return true;
}
