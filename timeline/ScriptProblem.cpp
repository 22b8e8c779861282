#include "timeline/ScriptProblem.h"

#include <algorithm>

std::string describeScriptProblem(const ScriptProblem& problem, std::string_view scriptName)
{
    if (problem.line <= 0)
        return problem.reason;
    std::string text(scriptName);
    text += ':' + std::to_string(problem.line) + ": ";
    if (!problem.command.empty()) {
        text += problem.command;
        if (!problem.name.empty())
            text += ' ' + problem.name;
        text += ": ";
    }
    return text + problem.reason;
}

int32_t ScriptLines::lineAt(size_t position)
{
    position = std::min(position, script_.size());
    if (position < counted_) {
        counted_ = 0;
        line_ = 1;
    }
    for (; counted_ < position; ++counted_)
        line_ += script_[counted_] == '\n' ? 1 : 0;
    return line_;
}
