// sarvelin-preview: the show, a script or one scene in a window that can be paused, seeked,
// stepped and reloaded, with the music in step.

#include "tools/preview/Actions.h"
#include "tools/preview/Preview.h"
#include "tools/preview/PreviewOptions.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    PreviewOptions options;
    std::string error;
    if (!parsePreviewOptions(arguments, options, &error)) {
        std::fprintf(stderr, "sarvelin-preview: %s\n", error.c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(previewHelpText(), stdout);
        return 0;
    }
    std::vector<Action> actions;
    if (!options.actionsFile.empty() && !readActions(options.actionsFile, actions, &error)) {
        std::fprintf(stderr, "sarvelin-preview: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<Preview> preview = Preview::open(options, &error);
    if (!preview || !preview->start(&error)) {
        std::fprintf(stderr, "sarvelin-preview: %s\n", error.c_str());
        return 1;
    }
    return preview->run(actions);
}
