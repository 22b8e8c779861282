/*
 * Checks how a script's text is brought into one form and how a script file is read. Line ends of
 * any kind become CR LF and a leading byte-order mark is dropped, both for a string in memory and
 * for a file on disk.
 */
#include "timeline/ScriptFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct NormaliseCase {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(ScriptFileTest, LineEndsBecomeCrLfAndTheByteOrderMarkGoes)
{
    // The byte-order mark and "exit" are separate literals because a \x escape takes in all
    // hexadecimal digits that follow, and the e would be one.
    const NormaliseCase cases[] = {
        {"CR LF stays as it is", "loadpic a b\r\nexit 10\r\n", "loadpic a b\r\nexit 10\r\n"},
        {"LF becomes CR LF", "loadpic a b\nexit 10\n", "loadpic a b\r\nexit 10\r\n"},
        {"a lone CR becomes CR LF", "loadpic a b\rexit 10\r", "loadpic a b\r\nexit 10\r\n"},
        {"mixed ends", "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd"},
        {"blank lines are kept", "a\n\n\nb\n", "a\r\n\r\n\r\nb\r\n"},
        {"the byte-order mark goes", "\xEF\xBB\xBF" "exit 10\n", "exit 10\r\n"},
        {"a mark inside the text stays", "a \xEF\xBB\xBF\n", "a \xEF\xBB\xBF\r\n"},
        {"an empty text", "", ""},
    };
    for (const NormaliseCase& c : cases)
        EXPECT_EQ(normaliseScriptText(c.text), c.expected) << c.name;
}

TEST(ScriptFileTest, ReadsAFileAndSaysWhyItCannot)
{
    const std::string path = ::testing::TempDir() + "script-file-test.txt";
    {
        // Binary mode keeps the LF as written on every platform, and the end of the block closes
        // the file before it is read.
        std::ofstream file(path, std::ios::binary);
        file << "\xEF\xBB\xBF// a comment\nexit 20\n";
    }
    std::string text;
    std::string why;
    ASSERT_TRUE(readScriptFile(path, &text, &why)) << why;
    EXPECT_EQ(text, "// a comment\r\nexit 20\r\n");
    std::remove(path.c_str());

    EXPECT_FALSE(readScriptFile(path, &text, &why));
    EXPECT_EQ(why, "no such file");
}

}  // namespace
