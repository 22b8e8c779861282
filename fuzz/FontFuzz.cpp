// Font files: the font tool's sheet from any bytes read as a font (FreeType's formats, and the
// face, cells and glyph drawing it shares with the player). The first byte chooses the height;
// the second the outline (its low 2 bits) and how many characters follow (1 to 8), which are
// those rendered, a few rather than every printable one so that each input runs fast; the rest
// is the font file. A sheet is a square power of two whose pixels are all there; a refusal
// always says why. Sheets stay within 512 pixels: a fuzzed font easily claims glyphs thousands
// of pixels wide, and sheets of up to 4096 made its kept inputs take three to four times as long.

#include "FuzzFile.h"
#include "tools/font/FontSheet.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t characters = 1 + (size >= 2 ? data[1] >> 2 & 7 : 0);
    if (size < 2 + characters)
        return 0;
    static FuzzFile file;
    FontSheetOptions options;
    options.pixels = 4 + data[0] % 64;
    options.outline = data[1] & 3;
    options.largestSheet = 512;
    options.characters.assign(reinterpret_cast<const char*>(data) + 2, characters);
    options.fontFile = file.fill(data + 2 + characters, size - 2 - characters);

    FontSheet sheet;
    std::string reason;
    if (!makeFontSheet(options, sheet, reason)) {
        if (reason.empty())
            std::abort();
        return 0;
    }
    const bool powerOfTwo = sheet.size > 0 && (sheet.size & (sheet.size - 1)) == 0;
    if (!powerOfTwo || sheet.size > options.largestSheet ||
        sheet.rgba.size() != static_cast<size_t>(sheet.size) * static_cast<size_t>(sheet.size) * 4)
        std::abort();
    return 0;
}
