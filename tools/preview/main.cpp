// sarvelin-preview: the show, a script or one scene in a window that can be paused, seeked,
// stepped and reloaded, with the music in step.

#include "app/options/ShowChoice.h"
#include "app/options/Version.h"
#include "platform/system/StopSignals.h"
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
    if (options.help || options.version) {
        options.help ? (void)std::fputs(previewHelpText(), stdout) : printVersion("sarvelin-preview");
        return 0;
    }
    std::vector<Action> actions;
    if (!options.actionsFile.empty() && !readActions(options.actionsFile, actions, &error)) {
        std::fprintf(stderr, "sarvelin-preview: %s\n", error.c_str());
        return 1;
    }
    // Shots are named from where the preview was started, the show's files from its folder.
    for (Action& action : actions)
        if (action.kind == ActionKind::Shot && !options.showFolder.empty())
            action.file = fromStartingFolder(action.file);
    if (!enterShowFolder({options.scriptFile, options.showFolder}, &error)) {
        std::fprintf(stderr, "sarvelin-preview: %s\n", error.c_str());
        return 1;
    }
    sys::catchStopSignals();
    std::unique_ptr<Preview> preview = Preview::open(options, &error);
    if (!preview || !preview->start(&error)) {
        std::fprintf(stderr, "sarvelin-preview: %s\n", error.c_str());
        return 1;
    }
    return preview->run(actions);
}
