/*
 * Checks how written paths become paths on disk. The resolving tests create real files with chosen
 * spellings in a temporary folder, ask for them with backslashes or another letter case, and
 * compare the returned text exactly. The prefix test needs no files, since it works on the strings
 * alone.
 */
#include "platform/system/Path.h"

#include "LightWaveFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <unistd.h>

namespace {

TEST(ResolvePath, ScriptPathsFindTheirFiles)
{
    lwtest::TempFolder folder;
    const std::string root = folder.path();
    folder.write("Objects/Box.lwo", "x");
    folder.write("Images/Wood.JPG", "x");
    // Two names that differ only in case need a file system that tells them apart. The path asked
    // for, a.Txt, equals neither, so byte order decides: 'A' is 65 and 'a' is 97, which puts A.TXT
    // first.
    folder.write("Twins/a.txt", "x");
    folder.write("Twins/A.TXT", "x");
    folder.write("Spaced Name/My File.lwo", "x");

    struct Case {
        const char* shows;
        std::string written, expected;
    };
    // A failed search gives back no half-matched path: for \objects\Gone.lwo the folder Objects is
    // there, yet the result keeps the written "objects" and changes just the separators.
    const Case cases[] = {
        {"an exact path stays", root + "/Objects/Box.lwo", root + "/Objects/Box.lwo"},
        {"backslashes and another case", root + "\\OBJECTS\\box.LWO", root + "/Objects/Box.lwo"},
        {"only the file name in another case", root + "/Images/wood.jpg", root + "/Images/Wood.JPG"},
        {"blanks inside names", root + "\\spaced name\\MY FILE.LWO", root + "/Spaced Name/My File.lwo"},
        {"of two matches the first in byte order", root + "/twins/a.Txt", root + "/Twins/A.TXT"},
        {"a missing file keeps the converted path", root + "\\objects\\Gone.lwo",
         root + "/objects/Gone.lwo"},
        {"a missing folder keeps the converted path", root + "\\Nothing\\box.lwo",
         root + "/Nothing/box.lwo"},
        {"dots pass through", root + "\\Objects\\..\\images\\WOOD.jpg",
         root + "/Objects/../Images/Wood.JPG"},
        {"empty stays empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sys::resolvePath(c.written), c.expected) << c.shows;
}

TEST(ResolvePath, RelativePathsStartAtTheWorkingDirectory)
{
    lwtest::TempFolder folder;
    folder.write("Data/Lens.jpg", "x");
    // The working directory belongs to the whole process, so both calls are made between the
    // change and the return, and the results are compared afterwards.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const std::string resolved = sys::resolvePath("data\\lens.JPG");
    const std::string missing = sys::resolvePath("data\\flare.jpg");
    std::filesystem::current_path(before);
    // A relative path stays relative; the working directory is searched but not put in front of
    // the result.
    EXPECT_EQ(resolved, "Data/Lens.jpg");
    EXPECT_EQ(missing, "data/flare.jpg");
}

TEST(WithoutVolumePrefix, DropsTheVolumeOrDriveAndTheSeparatorsAfterIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"HD1:Objects\\ship.lwo", "Objects\\ship.lwo"},
        {"D:\\lw\\ship", "lw\\ship"},
        {"Work:ship.lwo", "ship.lwo"},
        {"objects\\ship.lwo", "objects\\ship.lwo"},      // no prefix
        {"objects\\a:b.lwo", "objects\\a:b.lwo"},        // a colon after a separator is part of a name
        {":ship.lwo", ":ship.lwo"},                      // nothing before the colon
        {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(sys::withoutVolumePrefix(path), expected) << path;
}

}  // namespace
