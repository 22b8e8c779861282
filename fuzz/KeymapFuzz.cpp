// Keymaps and texts: the keymap parser over any bytes, and the same bytes read from a file as a
// keymap and as a text record.

#include "FuzzFile.h"
#include "layers/Keymap.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file;
    std::string failure;
    Keymap parsed;
    if (parseKeymap(parsed, reinterpret_cast<const char*>(data), size, failure)) {
        if (parsed.textureWidth <= 0 || parsed.textureHeight <= 0 || !std::isfinite(parsed.lineHeight))
            std::abort();
    }

    const std::string& path = file.fill(data, size);
    Keymap loaded;
    loadKeymap(loaded, path.c_str(), failure);
    TextRecord text;
    // A text's line ends become CR LF and a byte-order mark goes, so only its end is fixed.
    if (!loadText(text, path.c_str()) || text.content.empty() || text.content.back() != '\0')
        std::abort();
    return 0;
}
