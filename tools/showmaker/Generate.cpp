#include "tools/showmaker/Generate.h"

#include "tools/showmaker/Show.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace showmaker {

namespace {

std::string stampText(const std::vector<ContentFile>& files)
{
    std::ostringstream text;
    text << "sarvelin show content " << kContentVersion << "\n";
    for (const ContentFile& file : files)
        text << file.name << "\n";
    return text.str();
}

bool upToDate(const std::filesystem::path& directory, const std::vector<ContentFile>& files)
{
    std::ifstream stamp(directory / kStampName, std::ios::binary);
    if (!stamp)
        return false;
    const std::string found((std::istreambuf_iterator<char>(stamp)), std::istreambuf_iterator<char>());
    if (found != stampText(files))
        return false;
    for (const ContentFile& file : files)
        if (!std::filesystem::is_regular_file(directory / file.name))
            return false;
    return true;
}

} // namespace

GenerateResult generateContent(const std::string& directory, const GenerateOptions& options)
{
    GenerateResult result;
    const std::filesystem::path folder(directory);
    std::vector<ContentFile> files = showContent();
    if (!options.force && options.music && upToDate(folder, files)) {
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
        if (!options.music && file.name.ends_with(".mp3"))
            continue;
        const std::filesystem::path path = folder / file.name;
        if (!file.write(path.string())) {
            result.error = "cannot write " + path.string();
            return result;
        }
        result.written.push_back(file.name);
    }
    if (options.music) {
        std::ofstream stamp(folder / kStampName, std::ios::binary);
        stamp << stampText(files);
        if (!stamp) {
            result.error = "cannot write the stamp in " + directory;
            return result;
        }
    }
    result.ok = true;
    return result;
}

} // namespace showmaker
