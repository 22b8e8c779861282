/*
 * Turns a problem into a one-line message, with the script's name and line put before the
 * command's own text, and counts line ends to number a position.
 */
#include "timeline/ScriptProblem.h"

#include <algorithm>

std::string describeScriptProblem(const ScriptProblem& problem, std::string_view scriptName)
{
    if (problem.line <= 0)
        return problem.reason;
    return std::string(scriptName) + ':' + std::to_string(problem.line) + ": " + describeCommandProblem(problem);
}

std::string describeCommandProblem(const ScriptProblem& problem)
{
    if (problem.command.empty())
        return problem.reason;
    std::string text = problem.command;
    if (!problem.name.empty())
        text += ' ' + problem.name;
    return text + ": " + problem.reason;
}

int32_t ScriptLines::lineAt(size_t position)
{
    // A position past the end counts as the end. An LF at the position itself is not counted, so
    // it belongs to the line it ends.
    position = std::min(position, script_.size());
    if (position < counted_) {
        counted_ = 0;
        line_ = 1;
    }
    for (; counted_ < position; ++counted_)
        line_ += script_[counted_] == '\n' ? 1 : 0;
    return line_;
}
