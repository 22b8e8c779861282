// sarvelin-join: the parts of a capture made on many machines (sarvelin-capture --part) joined
// into one video.

#include "app/options/Version.h"
#include "tools/join/JoinedVideo.h"
#include "tools/join/PartSet.h"

#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}
#include <string>
#include <vector>

namespace {

constexpr const char* Help =
    "usage: sarvelin-join [--audio FILE.wav] OUT PART...\n"
    "\n"
    "Joins the parts of a capture split with sarvelin-capture --part I/N into one video, OUT.\n"
    "Each PART is a part's manifest (NAME.part-I-of-N.manifest) or its video. The parts must all\n"
    "be of one run (the same script, files and options), each given once, none missing, each\n"
    "complete. The pictures are copied as they are, without encoding them again; the sound is\n"
    "encoded once, as AAC, from the parts' WAV files, so it runs on across every join.\n"
    "\n"
    "  --audio FILE.wav   also write the joined sound: 16-bit stereo at 44100 Hz, sample for\n"
    "                     sample the sound of a capture of the whole run\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Exit status 0 on success, 1 after one line on stderr saying what is wrong.\n";

// Returns the exit status, so that main can report and leave in one statement.
int failure(const std::string& message)
{
    std::fprintf(stderr, "sarvelin-join: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_ERROR);     // the encoders' statistics are not for our users
    std::string soundOutput;
    std::vector<std::string> names;
    // Options may stand anywhere among the names; only the order of the plain names counts. --help
    // and --version end the run at once, so nothing after them is looked at.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(Help, stdout);
            return 0;
        }
        if (argument == "--version") {
            printVersion("sarvelin-join");
            return 0;
        }
        if (argument == "--audio") {
            // Without this test the step to the next argument would reach the null pointer that
            // ends argv. The ++i below also keeps the file name from being taken for a part.
            if (i + 1 == argc)
                return failure("--audio needs a file name (see --help)");
            soundOutput = argv[++i];
        } else if (argument.rfind("--", 0) == 0) {
            return failure("unknown option " + argument + " (see --help)");
        } else {
            names.push_back(argument);
        }
    }
    if (names.size() < 2)
        return failure("give the output and at least one part (see --help)");
    // Copied before the erase, which moves the first part into the front place.
    const std::string output = names.front();
    names.erase(names.begin());

    std::vector<GivenPart> parts;
    std::string error;
    // joinParts runs only on a set that passed its checks; whichever of the two fails has filled
    // `error`.
    if (!readPartSet(names, &parts, &error) || !joinParts(parts, output, soundOutput, &error))
        return failure(error);
    // front and back are valid here because readPartSet refuses an empty list, and since it
    // returns the parts in order, they hold the first and last frame of the whole run. The casts
    // match %lld whatever integer type the manifest uses.
    std::fprintf(stderr, "sarvelin-join: %zu parts, frames %lld to %lld, into %s\n", parts.size(),
                 static_cast<long long>(parts.front().manifest.firstFrame),
                 static_cast<long long>(parts.back().manifest.lastFrame), output.c_str());
    return 0;
}
