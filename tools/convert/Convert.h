#pragma once
// sarvelin-convert: turns what authors have into what the player reads well. An LWOB object is
// triangulated; a model in any format the importer knows (OBJ, glTF, FBX, COLLADA, 3DS, PLY, STL,
// LWO2, LWO3, ...) becomes an LWO2 object (or with --lwob an LWOB one); a scene (glTF, FBX,
// COLLADA, LWSC of any version) becomes an LWSC 1 scene with its objects converted beside it.
// What the player cannot show is one warning line per item.

#include "tools/convert/Model.h"

#include <cstdio>
#include <string>
#include <vector>

struct ConvertOptions {
    std::string input;
    std::string output;
    ObjectFormat format = ObjectFormat::Lwo2;   // of the objects written
    std::string animation;                      // a scene's one animation; empty: all of them
    std::string view = "three-quarter";         // the side a camera made for a scene looks from
    double margin = 0.1;                        // the share of its height that camera leaves free
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// False, with the reason, for arguments that do not make a conversion.
bool parseConvertOptions(const std::vector<std::string>& arguments, ConvertOptions& options,
                         std::string& error);

const char* convertHelpText();

// Runs the conversion; warnings and the failure line go to errors. 0 on success, 1 on a file that
// cannot be read or written, with the reason.
int runConvert(const ConvertOptions& options, std::FILE* errors);
