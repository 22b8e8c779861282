#pragma once
// The options of the show's web page, read from its address (?from=TICK, ?still=TICK, ?size=WxH)
// and from how the page was built (the script of a packed show), handed to the player as
// arguments: "--from TICK", "--still TICK", "--size WxH", "--script FILE", "--bench".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PageOptions {
    int32_t width = 1024;              // the back buffer
    int32_t height = 768;
    std::optional<int32_t> from;       // start at this tick, seeked exactly
    std::optional<int32_t> still;      // draw the frame at this tick and hold it
    std::string scriptFile;            // empty: the built-in show
    bool benchmark = false;            // play the whole show once, timing each frame
};

// False, with *why naming the option and the value, for an unknown option, a missing or malformed
// value, a negative tick, a size outside 16 to 4096, or --from with --still.
bool parsePageOptions(const std::vector<std::string>& arguments, PageOptions* options, std::string* why);

// Empty when the tick lies in a show that ends at exitTick (-1: a show without an end); otherwise
// the sentence that tells so.
std::string tickOutsideShow(int32_t tick, int32_t exitTick);
