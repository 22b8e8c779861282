#pragma once
// Reading the fields of a script line. The scanner walks a script text from a position and reads
// one field at a time, the way the timed commands' patterns describe them: a word, a decimal or
// hexadecimal integer, a decimal number. Each read first skips blanks, tabs, CRs and LFs; a field
// that does not fit leaves the position where it was and returns false, so a caller reading a
// pattern stops at the first mismatch and keeps its defaults for the rest. Words are cut at 255
// characters (the rest of the word is passed over); numbers that do not fit their type do not fit.

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr size_t scriptFieldSize = 256;     // 255 characters and the terminating zero

// Blank, tab, CR or LF.
inline bool isScriptSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Blank or tab: the separators inside a loading command's line.
inline bool isScriptBlank(char c) { return c == ' ' || c == '\t'; }

class ScriptScanner {
public:
    ScriptScanner(std::string_view text, size_t position) : text_(text), position_(position) {}

    size_t position() const { return position_; }
    bool atEnd() const { return position_ >= text_.size(); }

    // "%s": the run of non-space characters, at most 255 kept, zero-terminated in out.
    bool word(char (&out)[scriptFieldSize]);
    // "%d": optional sign and decimal digits.
    bool integer(int32_t* value);
    // "%x": optional sign, optional 0x, hexadecimal digits.
    bool hex(uint32_t* value);
    // "%lf": optional sign, digits with an optional point, optional exponent.
    bool real(double* value);

    void skipSpace();
    void skipBlanks();

private:
    std::string_view text_;
    size_t position_;
};

// Copies text into out, cut at 255 characters; false when it had to be cut.
bool copyField(std::string_view text, char (&out)[scriptFieldSize]);

// ASCII comparison without regard to letter case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
