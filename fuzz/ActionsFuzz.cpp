// The preview's actions files: the parser over any bytes. A parse that succeeds holds only
// actions with finite numbers and a line within the text; a refusal says where and why.

#include "tools/preview/Actions.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Action> actions;
    std::string error;
    if (!parseActions(text, "actions.txt", actions, &error)) {
        if (error.rfind("actions.txt:", 0) != 0)
            std::abort();   // a refusal names the file and the line
        return 0;
    }
    for (const Action& action : actions) {
        if (!std::isfinite(action.number) || action.line < 1 || static_cast<size_t>(action.line) > size)
            std::abort();
        if (action.kind == ActionKind::Shot && action.file.empty())
            std::abort();
    }
    return 0;
}
