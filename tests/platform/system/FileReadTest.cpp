// Reading a whole file: every size around the reader's own buffer steps and the caller's cap
// reads whole or is refused as too large, and what is not a regular file is refused unread.

#include "platform/system/FileRead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test object makes its folder and removes it again. The process id in the name keeps test
// processes that run at the same time out of each other's files.
class FileReadTest : public ::testing::Test {
protected:
    FileReadTest() : folder_(fs::temp_directory_path() / ("sarvelin-fileread-" + std::to_string(getpid())))
    {
        fs::create_directories(folder_);
    }
    ~FileReadTest() override { fs::remove_all(folder_); }

    std::string write(const std::string& bytes) const
    {
        const fs::path path = folder_ / "file.bin";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a reader gets the path. Each call overwrites the same file, so only the latest
        // contents can be read back.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path.string();
    }

    fs::path folder_;
};

// Bytes that differ from place to place, so that a misplaced chunk shows.
std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    // i * 7 alone repeats every 256 bytes, which would hide a chunk misplaced by a multiple of
    // that. Adding i / 251 breaks the repeat: byte 0 is 0, while byte 4096 is 16.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

TEST_F(FileReadTest, EverySizeUpToTheCapReadsWholeAndOnePastItIsRefused)
{
    struct Case {
        size_t size;
        size_t cap;
        sys::FileRead expected;
    };
    // The cap is inclusive: 100 bytes under a cap of 100 are read, 101 are refused. An empty file
    // counts as Done with an empty result. The other sizes sit on and beside 4096 and just past
    // 65536.
    const Case cases[] = {
        {0, 100, sys::FileRead::Done},          {1, 100, sys::FileRead::Done},
        {100, 100, sys::FileRead::Done},        {101, 100, sys::FileRead::TooLarge},
        {4095, 1 << 20, sys::FileRead::Done},   {4096, 1 << 20, sys::FileRead::Done},
        {4097, 1 << 20, sys::FileRead::Done},   {65537, 1 << 20, sys::FileRead::Done},
        {200000, 200000, sys::FileRead::Done},  {200001, 200000, sys::FileRead::TooLarge},
    };
    for (const Case& c : cases) {
        const std::string bytes = pattern(c.size);
        // Filled beforehand to show that the reader replaces the string on success and empties it
        // on refusal, rather than appending or leaving it alone.
        std::string read = "left over";
        EXPECT_EQ(sys::readRegularFile(write(bytes), c.cap, read), c.expected) << c.size << " of " << c.cap;
        EXPECT_EQ(read, c.expected == sys::FileRead::Done ? bytes : std::string()) << c.size << " of " << c.cap;
    }
}

TEST_F(FileReadTest, WhatIsNotARegularFileIsRefusedUnread)
{
    struct Case {
        std::string path;
        sys::FileRead expected;
    };
    // A folder and a device both exist, so they must be told apart from a missing path. /dev/zero
    // never reports an end, so it has to be refused by its type and not by reading up to the cap.
    const Case cases[] = {
        {(folder_ / "missing").string(), sys::FileRead::CannotOpen},
        {folder_.string(), sys::FileRead::NotRegular},
        {"/dev/zero", sys::FileRead::NotRegular},
    };
    for (const Case& c : cases) {
        std::string read = "left over";
        EXPECT_EQ(sys::readRegularFile(c.path, 1 << 20, read), c.expected) << c.path;
        EXPECT_TRUE(read.empty()) << c.path;
    }
}

}  // namespace
