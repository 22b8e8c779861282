#pragma once
// Tells the LightWave files the readers take (LWSC 1 scenes, LWOB and LWO2 objects) from the newer
// forms that LightWave 6 and later write, so that such a file is refused as what it is instead of being
// searched for keywords and chunks it does not hold. The checker asks the same questions, so that
// it reports such a file with the player's own words and makes no finding of its own on it.

#include <optional>
#include <string>
#include <string_view>

// Why the readers cannot take this scene file: it is empty, or its header names a scene version
// other than 1 ("LWSC 3: this player reads LWSC 1 scenes; convert it with sarvelin-convert").
// Nothing for an LWSC 1 scene, and for a file without the header (the word walk decides then).
std::optional<std::string> refusedSceneVersion(std::string_view text);

// Why the readers cannot take this object file: it is empty, or an IFF FORM of type LWO3.
// Nothing for any other file: LWO2 objects, LWOB objects, and files the chunk search decides on.
std::optional<std::string> refusedObjectForm(std::string_view bytes);
