// sarvelin-capture: the show, frame by frame, into PNG files, an MP4 video or a contact sheet.

#include "app/options/Version.h"
#include "tools/capture/Capture.h"
#include "tools/capture/CaptureOptions.h"

#include <cstdio>
#include <string>
#include <vector>

// Each step that fails says why on stderr and ends with status 1; otherwise the exit status is
// that of runCapture().
int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CaptureOptions options;
    std::string error;
    if (!parseCaptureOptions(arguments, options, &error)) {
        std::fprintf(stderr, "sarvelin-capture: %s\n", error.c_str());
        return 1;
    }
    // Answered before the show folder is entered, so neither needs one. With both set, help wins.
    if (options.help || options.version) {
        options.help ? (void)std::fputs(captureHelpText(), stdout) : printVersion("sarvelin-capture");
        return 0;
    }
    if (!enterCaptureShowFolder(options, &error)) {
        std::fprintf(stderr, "sarvelin-capture: %s\n", error.c_str());
        return 1;
    }
    return runCapture(options);
}
