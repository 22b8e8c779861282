// The web page writer: a show's files packed one after another with a table of where each goes,
// the loader that makes them in the page, and the folders it refuses.

#include "tools/web/ShowPack.h"
#include "tools/web/WebPage.h"

#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tooltest::TempFolder;

// Builds a small player, a face and a show in a fresh folder for each test, so a test may add or
// move files without touching another's.
class WebPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"sarvelin.js", "sarvelin.wasm", "index.html", "page.css", "page.js"}) {
            std::filesystem::create_directories(folder.path() / "player");
            // Each player file holds its own name, so a copy in the page can be told by its text.
            tooltest::writeFile(folder.file(std::string("player/") + name), name);
        }
        std::filesystem::create_directories(folder.path() / "faces");
        tooltest::writeFile(folder.file("faces/LiberationSans-Regular.ttf"), "face");
        std::filesystem::create_directories(folder.path() / "show/data/sub");
        tooltest::writeFile(folder.file("show/show.txt"), "exit 10\r\n");
        tooltest::writeFile(folder.file("show/data/b.jpg"), "BBBB");
        // The name has a space and quotation marks, which the table in the loader has to escape,
        // and it lies one folder deeper than the others.
        tooltest::writeFile(folder.file("show/data/sub/a \"quoted\".lwo"), "AA");
        tooltest::writeFile(folder.file("show/data/empty.txt"), "");
    }

    WebPageRequest request(const std::string& show, const std::string& out)
    {
        return {folder.file(show), folder.file(out), folder.file("player"), folder.file("faces")};
    }

    TempFolder folder;
};

TEST_F(WebPageTest, FilesArePackedInPathOrderOneAfterAnother)
{
    // The offset goes in as the place of the first byte and comes out as the place after the last.
    // Starting at 10 shows that packing goes on from there and not from 0.
    uint64_t offset = 10;
    const std::vector<PackedFile> files = filesToPack(folder.file("show"), "", offset);
    ASSERT_EQ(files.size(), 4u);
    const struct {
        const char* pagePath;
        // The end is one past the last byte, so the empty file starts and ends at 14 and takes no
        // room. The script's nine bytes, line end included, run from 16 to 25.
        uint64_t start, end;
    } expected[] = {
        {"/data/b.jpg", 10, 14},
        {"/data/empty.txt", 14, 14},
        {"/data/sub/a \"quoted\".lwo", 14, 16},
        {"/show.txt", 16, 25},
    };
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].pagePath, expected[i].pagePath);
        EXPECT_EQ(files[i].start, expected[i].start) << files[i].pagePath;
        EXPECT_EQ(files[i].end, expected[i].end) << files[i].pagePath;
    }
    EXPECT_EQ(offset, 25u);
}

TEST_F(WebPageTest, ThePageHoldsThePlayerTheShowAndTheFacesWithATableOfWhereEachGoes)
{
    WebPageSummary summary;
    std::string error;
    ASSERT_TRUE(writeWebPage(request("show", "page"), summary, &error)) << error;
    EXPECT_EQ(summary.showFiles, 4u);
    EXPECT_EQ(tooltest::readFile(folder.file("page/sarvelin.wasm")), "sarvelin.wasm");
    // The show's files come first, 4 + 0 + 2 + 9 = 15 bytes in path order, and the face follows at
    // 15 to 19, as the table in show.js must say.
    EXPECT_EQ(tooltest::readFile(folder.file("page/show.data")), "BBBBAAexit 10\r\nface");
    const std::string loader = tooltest::readFile(folder.file("page/show.js"));
    for (const char* line : {"window.sarvelinScript = \"show.txt\";", "[\"/data/b.jpg\", 0, 4],",
                             "[\"/data/sub/a \\\"quoted\\\".lwo\", 4, 6],",
                             "[\"/fonts/LiberationSans-Regular.ttf\", 15, 19],"})
        EXPECT_NE(loader.find(line), std::string::npos) << line << " in\n" << loader;
}

TEST_F(WebPageTest, AFolderOfTheBuiltinShowsFilesMakesAPageOfTheBuiltinShow)
{
    // This folder has no show.txt and is accepted all the same because of data/black.lws; the
    // empty folder in the next test is refused.
    std::filesystem::create_directories(folder.path() / "builtin/data");
    tooltest::writeFile(folder.file("builtin/data/black.lws"), "LWSC\n");
    WebPageSummary summary;
    std::string error;
    ASSERT_TRUE(writeWebPage(request("builtin", "page"), summary, &error)) << error;
    EXPECT_NE(tooltest::readFile(folder.file("page/show.js")).find("window.sarvelinScript = \"\";"),
              std::string::npos);
}

TEST_F(WebPageTest, WhatCannotMakeAPageIsOneReason)
{
    std::filesystem::create_directories(folder.path() / "noscript");
    // Each case breaks one thing and expects the whole message, folder name included. A file named
    // in `removed` is missing just for that case.
    const struct {
        const char* name;
        std::string show, out, removed;
        std::string expected;
    } cases[] = {
        {"no show folder", "nowhere", "page", "", "no show folder " + folder.file("nowhere")},
        {"a folder without a script", "noscript", "page", "", "no show.txt in the show folder " + folder.file("noscript")},
        {"the page inside the show", "show", "show/page", "",
         "the page cannot be written inside the show folder " + folder.file("show")},
        {"a player without its wasm", "show", "page", "player/sarvelin.wasm",
         "the web player has no sarvelin.wasm in " + folder.file("player")},
        {"no faces", "show", "page", "faces/LiberationSans-Regular.ttf",
         "the Liberation faces are missing in " + folder.file("faces") + " (fonts-liberation2)"},
    };
    for (const auto& c : cases) {
        if (!c.removed.empty())
            std::filesystem::rename(folder.file(c.removed), folder.file("kept"));
        WebPageSummary summary;
        std::string error;
        EXPECT_FALSE(writeWebPage(request(c.show, c.out), summary, &error)) << c.name;
        EXPECT_EQ(error, c.expected) << c.name;
        // The file goes back for the cases that follow. The checks above are EXPECTs, which do not
        // leave the loop, so this is reached even when one of them fails.
        if (!c.removed.empty())
            std::filesystem::rename(folder.file("kept"), folder.file(c.removed));
    }
}

}  // namespace
