// Work run in a child process: its status comes back as it is, and a child that ends on a signal
// is one line and status 1 instead of taking the converter down with it.

#include "tools/convert/Isolated.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct IsolatedCase {
    const char* name;
    std::function<int()> work;
    int status;
    std::string errors;
};

std::string readAll(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

TEST(Isolated, StatusComesBackAndAFaultIsOneLine)
{
    const IsolatedCase cases[] = {
        {"success", [] { return 0; }, 0, ""},
        {"failure", [] { return 1; }, 1, ""},
        {"other status", [] { return 7; }, 7, ""},
        {"fault", []() -> int { std::abort(); }, 1, "sarvelin-convert: in.lwo: ended on a fault (Aborted)\n"},
    };
    for (const IsolatedCase& c : cases) {
        std::FILE* errors = std::tmpfile();
        ASSERT_NE(errors, nullptr);
        EXPECT_EQ(runIsolated(c.work, "sarvelin-convert: in.lwo", errors), c.status) << c.name;
        EXPECT_EQ(readAll(errors), c.errors) << c.name;
        std::fclose(errors);
    }
}

TEST(Isolated, WhatTheChildPrintsIsKeptOnce)
{
    std::FILE* errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    std::fputs("before\n", errors);   // still buffered when the child is made
    EXPECT_EQ(runIsolated([errors] { return std::fputs("child\n", errors) >= 0 ? 0 : 1; }, "p", errors), 0);
    EXPECT_EQ(readAll(errors), "before\nchild\n");
    std::fclose(errors);
}

}  // namespace
