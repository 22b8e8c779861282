#pragma once
// Finding the face file for a family: fontconfig on the desktop (desktop/FaceMatch.cpp), the
// faces packed with the page in a browser (web/FaceMatch.cpp).

#include <string>

namespace font {

// The face file and index for a family, weight and slant; false when there is none.
bool matchFace(const char* family, bool bold, bool italic, std::string& file, int& index);

}  // namespace font
