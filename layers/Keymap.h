#pragma once
// Bitmap fonts for timeline text: a keymap says where each character's cell lies in a font
// picture (a Picture holding the glyph images), and how wide it is.
//
// Keymap file (read as text): a header of six words, "label width label height label
// lineHeight" (sizes in texels, the line height a decimal), then one entry per line: the
// character itself (any byte, a blank included), then x, y and width of its cell in texels; the
// rest of the line is ignored. Values are stored as fractions of the texture size. Lines may end
// in LF, CR LF or a lone CR, and the file may open with a UTF-8 byte-order mark; an empty line
// defines nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Picture;

struct Keymap {
    char name[256] = {};
    double u[256] = {};          // left of each character's cell, a fraction of the texture width
    double v[256] = {};          // top of each cell, a fraction of the texture height
    double advance[256] = {};    // cell width as a fraction of the texture width; 0 = undefined
    double lineHeight = 0.0;     // cell height as a fraction of the texture height
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    Picture* fontPicture = nullptr;    // set by "setfont"
};

// Parses keymap text. False, with `failure` saying why, when the header is missing or gives a
// size of 0 or less. Entries without their three numbers, or with numbers that are not finite,
// are skipped.
bool parseKeymap(Keymap& keymap, const char* text, size_t length, std::string& failure);

// Reads and parses the file. False when it cannot be opened or its header is unusable.
bool loadKeymap(Keymap& keymap, const char* path, std::string& failure);
bool loadKeymap(Keymap& keymap, const char* path);

// A text record ("loadtext"): the whole content of a file, zero-terminated, without a UTF-8
// byte-order mark and with its line ends (LF, CR LF or CR) made CR LF. A file holding zero
// bytes reads as the text up to its first zero.
struct TextRecord {
    char name[256] = {};
    std::vector<char> content = {'\0'};

    const char* text() const { return content.data(); }
};

// Reads the whole file. False when it cannot be opened or read.
bool loadText(TextRecord& text, const char* path);

// Copies a script name or path into a 256-character field; false (field left empty) when it
// does not fit, that is when it is longer than 255 characters.
bool copyScriptName(char (&field)[256], const char* name);
