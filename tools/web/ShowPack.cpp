/*
 * Lays the files of a folder end to end in one data file and writes the script that puts them back
 * at their paths in the browser. filesToPack gives each file a byte range from a running offset,
 * so lists made with the same offset can be joined in the order of the calls. showLoader prints
 * those ranges as a JavaScript table, and writeShowPack copies the bytes and checks them against
 * the same ranges. The joined list must therefore begin at 0 and have no gaps.
 */
#include "tools/web/ShowPack.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A JavaScript string literal of text: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The loader. The player's runtime calls preRun before main; a run dependency holds main back
// until the files are made. A show.data that cannot be fetched is told on the page.
constexpr const char* Loader = R"(
var Module = typeof Module !== 'undefined' ? Module : {};
window.sarvelinScript = SCRIPT;
(function () {
  var data = fetch('show.data').then(function (response) {
    if (!response.ok) throw new Error('show.data: ' + response.status + ' ' + response.statusText);
    return response.arrayBuffer();
  });
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    Module.addRunDependency('show.data');
    data.then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      files.forEach(function (file) {
        var slash = file[0].lastIndexOf('/');
        var folder = file[0].slice(0, slash) || '/';
        if (folder !== '/') Module.FS_createPath('/', folder.slice(1), true, true);
        Module.FS_createDataFile(folder, file[0].slice(slash + 1), bytes.subarray(file[1], file[2]), true, true, true);
      });
      Module.removeRunDependency('show.data');
    }, function (problem) {
      if (Module.sarvelinProblem) Module.sarvelinProblem('the show cannot be loaded: ' + problem.message);
    });
  });
})();
)";

}  // namespace

std::vector<PackedFile> filesToPack(const std::string& folder, const std::string& pageFolder, uint64_t& offset)
{
    std::vector<PackedFile> files;
    std::error_code problem;
    for (auto entry = fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink, problem);
         !problem && entry != fs::recursive_directory_iterator(); entry.increment(problem)) {
        if (!entry->is_regular_file(problem))
            continue;
        PackedFile file;
        file.pagePath = pageFolder + "/" + fs::relative(entry->path(), folder, problem).generic_string();
        file.source = entry->path().string();
        files.push_back(file);
    }
    // The directory walk has no set order, so the files are sorted before they get their offsets;
    // the same files then give the same layout.
    std::sort(files.begin(), files.end(), [](const PackedFile& a, const PackedFile& b) { return a.pagePath < b.pagePath; });
    for (PackedFile& file : files) {
        // end is one past the last byte, as subarray in the loader takes it. From offset 0, files
        // of 10 and 5 bytes get 0 to 10 and 10 to 15, and offset is left at 15.
        file.start = offset;
        offset += fs::file_size(file.source, problem);
        file.end = offset;
    }
    return files;
}

std::string showLoader(const std::vector<PackedFile>& files, const std::string& script)
{
    std::string table = "var files = [\n";
    for (const PackedFile& file : files)
        table += "  [" + quoted(file.pagePath) + ", " + std::to_string(file.start) + ", " + std::to_string(file.end) + "],\n";
    table += "];";
    std::string loader = Loader;
    loader.replace(loader.find("SCRIPT"), 6, quoted(script));
    // The table goes inside the function, where the loader reads it.
    const std::string opening = "(function () {\n";
    // The search cannot stop inside the script's name, since quoted has turned its line breaks
    // into escapes.
    loader.insert(loader.find(opening) + opening.size(), table + "\n");
    // Drops the line break that opens the raw string.
    return loader.substr(1);
}

bool writeShowPack(const std::vector<PackedFile>& files, const std::string& script, const std::string& outFolder,
                   std::string* error)
{
    const fs::path dataPath = fs::path(outFolder) / "show.data";
    std::ofstream data(dataPath, std::ios::binary);
    if (!data) {
        *error = "cannot write " + dataPath.string();
        return false;
    }
    for (const PackedFile& file : files) {
        std::ifstream in(file.source, std::ios::binary);
        if (in.is_open() && file.end > file.start)
            data << in.rdbuf();     // writes nothing, and fails, for an empty file
        // The write position must equal the end that filesToPack worked out. A file that grew or
        // shrank since then would shift the bytes of those behind it, so packing stops here.
        if (!in.is_open() || !data || static_cast<uint64_t>(data.tellp()) != file.end) {
            *error = "cannot read " + file.source + " into " + dataPath.string();
            return false;
        }
    }
    // Closing writes out what is still buffered and marks the stream failed if that goes wrong, so
    // the test after both closes also catches a late error such as a full disk.
    data.close();
    const fs::path loaderPath = fs::path(outFolder) / "show.js";
    std::ofstream loader(loaderPath, std::ios::binary);
    loader << showLoader(files, script);
    loader.close();
    if (!data || !loader) {
        *error = "cannot write " + (data ? loaderPath : dataPath).string();
        return false;
    }
    return true;
}
