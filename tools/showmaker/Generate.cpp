/*
 * Fills a folder with the files of one content kind, or leaves it alone when an earlier run with
 * the same choices has already filled it. Both public functions build the list of files from the
 * options and compare the folder's stamp with the text stampText makes from that list. A run with
 * work to do removes the stamp, writes the wanted files in list order and writes the new stamp
 * after the last of them. A file that fails ends the run before that point, so the stamp stands
 * for a finished set.
 */
#include "tools/showmaker/Generate.h"

#include "tools/showmaker/Show.h"
#include "tools/showmaker/Tour.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace showmaker {

namespace {

std::vector<ContentFile> contentFiles(const GenerateOptions& options)
{
    return options.kind == ContentKind::Tour ? tourContent() : showContent(options.musicTicks);
}

bool wanted(const ContentFile& file, const GenerateOptions& options)
{
    // Music is told by the name's ending, in lower case. With music on, the endings do not matter
    // and the whole list passes.
    return options.music || !(file.name.ends_with(".mp3") || file.name.ends_with(".mod"));
}

std::string stampText(const std::vector<ContentFile>& files, const GenerateOptions& options)
{
    std::ostringstream text;
    if (options.kind == ContentKind::Tour) {
        text << "sarvelin tour content " << kTourContentVersion << "\n";
        text << "music " << (options.music ? "on" : "off") << "\n";
    } else {
        text << "sarvelin show content " << kContentVersion << "\n";
        // With music off the length is written as 0, so runs that differ only in musicTicks then
        // share one stamp.
        text << "music " << (options.music ? options.musicTicks : 0) << " ticks\n";
    }
    for (const ContentFile& file : files)
        if (wanted(file, options))
            text << file.name << "\n";
    return text.str();
}

bool upToDate(const std::filesystem::path& directory, const std::vector<ContentFile>& files, const GenerateOptions& options)
{
    std::ifstream stamp(directory / kStampName, std::ios::binary);
    if (!stamp)
        return false;
    const std::string found((std::istreambuf_iterator<char>(stamp)), std::istreambuf_iterator<char>());
    // The texts are compared whole, so another version, another music choice, or a name added,
    // removed or moved in the list has the content made again.
    if (found != stampText(files, options))
        return false;
    // The stamp tells what was once written; a file deleted since is found here. Its presence is
    // checked, not its content.
    for (const ContentFile& file : files)
        if (wanted(file, options) && !std::filesystem::is_regular_file(directory / file.name))
            return false;
    return true;
}

} // namespace

bool contentUpToDate(const std::string& directory, const GenerateOptions& options)
{
    return upToDate(directory, contentFiles(options), options);
}

GenerateResult generateContent(const std::string& directory, const GenerateOptions& options)
{
    GenerateResult result;
    const std::filesystem::path folder(directory);
    const std::vector<ContentFile> files = contentFiles(options);
    if (!options.force && upToDate(folder, files, options)) {
        result.ok = true;
        result.upToDate = true;
        return result;
    }

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        result.error = "cannot create " + directory + ": " + error.message();
        return result;
    }
    // An interrupted run must not leave a stamp that vouches for missing files.
    std::filesystem::remove(folder / kStampName, error);

    for (const ContentFile& file : files) {
        if (!wanted(file, options))
            continue;
        const std::filesystem::path path = folder / file.name;
        // A file's name may hold a subfolder, which must exist before the file can be opened.
        std::filesystem::create_directories(path.parent_path(), error);
        if (error || !file.write(path.string())) {
            result.error = "cannot write " + path.string();
            return result;
        }
        result.written.push_back(file.name);
    }
    std::ofstream stamp(folder / kStampName, std::ios::binary);
    stamp << stampText(files, options);
    // Closing flushes the buffered text, so a full disk may show up only now; the stream is tested
    // after it for that reason.
    stamp.close();
    if (!stamp) {
        result.error = "cannot write the stamp in " + directory;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace showmaker
