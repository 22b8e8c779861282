/*
 * Decides from the first words or bytes of a file whether to refuse it, and words the refusal; an
 * empty result lets the readers go on. The scene test splits the text into words, while the object
 * test looks at fixed byte positions.
 */
#include "scene/LightWaveVersion.h"

#include <cctype>

namespace {

constexpr std::string_view convertHint = "convert it with sarvelin-convert";

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The next white-space separated word from position on, moving position behind it.
std::string_view nextWord(std::string_view text, size_t& position)
{
    while (position < text.size() && isBlank(text[position]))
        ++position;
    const size_t start = position;
    while (position < text.size() && !isBlank(text[position]))
        ++position;
    return text.substr(start, position - start);
}

}  // namespace

std::optional<std::string> refusedSceneVersion(std::string_view text)
{
    size_t position = 0;
    if (nextWord(text, position).empty())
        return "the file is empty: not a LightWave scene";
    // Reading starts over, since the test for emptiness already took the first word; a file of
    // nothing but blanks counts as empty too.
    position = 0;
    if (nextWord(text, position) != "LWSC")
        return std::nullopt;
    const std::string_view version = nextWord(text, position);
    if (version == "1")
        return std::nullopt;
    // At most 16 characters are quoted, so a damaged header cannot fill the message.
    const std::string shown(version.substr(0, 16));
    return "LWSC " + shown + ": this player reads LWSC 1 scenes; " + std::string(convertHint);
}

std::optional<std::string> refusedObjectForm(std::string_view bytes)
{
    if (bytes.empty())
        return "the file is empty: not a LightWave object";
    if (bytes.size() < 12 || bytes.substr(0, 4) != "FORM")
        return std::nullopt;
    const std::string_view type = bytes.substr(8, 4);
    if (type == "LWO3")
        return "an LWO3 object (LightWave 2015 and later): this player reads LWOB and LWO2 objects; " +
               std::string(convertHint);
    return std::nullopt;
}
