#pragma once
// The tour: a short second show (90 seconds) with a script file of its own, made to be copied.
// Its script uses every command of the script language, so between them the script and the
// files it loads show an author each kind of file the player reads: LightWave scenes and a keys
// scene, JPEG pictures with an alpha mask, TGA pictures with a colour key and with their own
// alpha, a bitmap font (a picture and its keymap), a text file, a tracker module and an MP3
// stream.
//
// Files are named relative to the tour's run folder: the script at its top, everything the script
// loads under data/ (the script names them data\...).

#include "tools/showmaker/Show.h"

#include <string>
#include <vector>

namespace showmaker {

constexpr const char* kTourScriptName = "tour.txt";

// The script's text, with LF line ends.
const std::string& tourScript();

std::vector<ContentFile> tourContent();

// Raise with every change to what the tour's maker writes (see kContentVersion).
constexpr int kTourContentVersion = 1;

} // namespace showmaker
