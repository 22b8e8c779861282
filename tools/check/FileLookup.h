#pragma once
// Finding a file that a script or scene file names, the way the player will look for it, and
// noticing the file that is there only under its name without a volume prefix ("HD1:", "D:").

#include <string>
#include <string_view>

struct FileLookup {
    enum State { Found, FoundWithoutVolumePrefix, Missing };
    State state = Missing;
    std::string path;       // the path that opens here (Found, FoundWithoutVolumePrefix)
    std::string problem;    // why the name as written does not open ("no such file", ...)
    std::string stripped;   // the name without its volume prefix (FoundWithoutVolumePrefix)
};

FileLookup lookUpFile(std::string_view written);
