/*
 * Computes one SHA-256 text from what defines a run: its options, the video's extension, the
 * number of parts, the script and the files the script names. runHash feeds these pieces to Sha256
 * in a fixed order, and hashNamedFiles walks the words of the script to add the files. Changing
 * the order or the form of a piece changes the resulting hashes.
 */
#include "tools/capture/RunHash.h"

#include "platform/system/Path.h"

extern "C" {
#include <libavutil/hash.h>
}

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace {

class Sha256 {
public:
    Sha256()
    {
        if (av_hash_alloc(&context_, "SHA256") >= 0)
            av_hash_init(context_);
    }
    ~Sha256() { av_hash_freep(&context_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // Each piece with its length first, so that no two sequences of pieces hash alike.
    void add(const std::string& piece)
    {
        // The pieces "ab", "c" go in as 2:ab1:c, and "a", "bc" as 1:a2:bc.
        const std::string length = std::to_string(piece.size()) + ":";
        addBytes(length.data(), length.size());
        addBytes(piece.data(), piece.size());
    }

    std::string hex()
    {
        if (!context_)
            return "no-hash";
        // Two hex digits for each of the 32 bytes, and the closing zero.
        char text[2 * 32 + 1] = {};
        av_hash_final_hex(context_, reinterpret_cast<uint8_t*>(text), sizeof text);
        return text;
    }

private:
    void addBytes(const char* bytes, size_t size)
    {
        if (context_)
            av_hash_update(context_, reinterpret_cast<const uint8_t*>(bytes), size);
    }

    AVHashContext* context_ = nullptr;
};

std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool endsWithLws(const std::string& name)
{
    // This also keeps size() - 4 below from wrapping round.
    if (name.size() < 4)
        return false;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".lws";
}

// Hashes every file that a word of the text names, once each; a scene's own words are read too,
// for the objects and pictures it names.
void hashNamedFiles(const std::string& text, Sha256& hash, std::set<std::string>& seen, int depth)
{
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (word.find('.') == std::string::npos)
            continue;
        const std::string path = sys::resolvePath(word);
        std::error_code why;
        // Only an existing file gets into `seen`, by its resolved path, so two words that resolve
        // alike are hashed once, under the first.
        if (!std::filesystem::is_regular_file(path, why) || !seen.insert(path).second)
            continue;
        const std::string contents = readWhole(path);
        hash.add(word);
        hash.add(contents);
        // Only scenes named by the script itself have their words followed; a scene named inside a
        // scene is hashed, but not searched for more names.
        if (depth == 0 && endsWithLws(path))
            hashNamedFiles(contents, hash, seen, depth + 1);
    }
}

}  // namespace

std::string runOptionsText(const CaptureOptions& options, const CaptureRange& range)
{
    std::string text = "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) + " --fps " +
                       std::to_string(range.fps) + " --from " + std::to_string(range.from) + " --to " +
                       std::to_string(range.to);
    // With lossless the preset and CRF are left out, so runs that differ only in them give the
    // same text.
    if (options.video.lossless)
        text += " --lossless";
    else
        text += " --preset " + options.video.preset + " --crf " + std::to_string(options.video.crf);
    if (!options.scriptFile.empty())
        text += " --script " + options.scriptFile;
    return text;
}

std::string runHash(const CaptureOptions& options, const CaptureRange& range, const std::string& script)
{
    Sha256 hash;
    hash.add(runOptionsText(options, range));
    // Only the extension counts, so renaming the video keeps the hash. Likewise the part count
    // goes in without the index, so that all parts of one run share a hash.
    hash.add(std::filesystem::path(options.videoFile).extension().string());
    hash.add(std::to_string(options.part.count));
    hash.add(script);
    std::set<std::string> seen;
    hashNamedFiles(script, hash, seen, 0);
    return hash.hex();
}
