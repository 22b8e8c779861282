#include "tools/preview/Actions.h"

#include "timeline/ScriptFile.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace {

struct ActionWord {
    std::string_view word;
    ActionKind kind;
    bool number;            // takes a number
};

constexpr ActionWord actionWords[] = {
    {"seek", ActionKind::Seek, true},    {"pause", ActionKind::Pause, false},
    {"resume", ActionKind::Resume, false}, {"step", ActionKind::Step, true},
    {"wait", ActionKind::Wait, true},    {"reload", ActionKind::Reload, false},
    {"shot", ActionKind::Shot, false},   {"quit", ActionKind::Quit, false},
};

bool readNumber(const std::string& text, double* value)
{
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, *value);
    return problem == std::errc() && stop == end && std::isfinite(*value);
}

}  // namespace

bool parseActions(std::string_view text, const std::string& fileName, std::vector<Action>& actions,
                  std::string* error)
{
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        const auto fail = [&](const std::string& why) {
            *error = fileName + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        const ActionWord* found = nullptr;
        for (const ActionWord& entry : actionWords)
            if (entry.word == word)
                found = &entry;
        if (!found)
            return fail("unknown action \"" + word + "\"");
        Action action;
        action.kind = found->kind;
        action.line = number;
        std::string argument;
        if (found->number || found->kind == ActionKind::Shot)
            words >> argument;
        if (found->number && !readNumber(argument, &action.number))
            return fail(word + " needs a number, not \"" + argument + "\"");
        if (found->kind == ActionKind::Wait && action.number < 0)
            return fail("wait needs milliseconds, 0 or more");
        if (found->kind == ActionKind::Shot) {
            if (argument.empty())
                return fail("shot needs a file name");
            action.file = argument;
        }
        std::string extra;
        if (words >> extra)
            return fail("unexpected \"" + extra + "\" after " + word);
        actions.push_back(action);
    }
    return true;
}

bool readActions(const std::string& path, std::vector<Action>& actions, std::string* error)
{
    std::string text;
    std::string why;
    if (!readScriptFile(path, &text, &why)) {
        *error = "cannot read the actions " + path + ": " + why;
        return false;
    }
    return parseActions(text, path, actions, error);
}
