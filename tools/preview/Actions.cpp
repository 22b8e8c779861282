/*
 * Turns the text of an actions file into a list of actions, line by line. The first word of a line
 * picks an entry of the table; timeline, loop and shot have branches of their own, and the other
 * words read as many numbers as their entry says. Range checks follow, and then a test that
 * nothing is left on the line. Parsing stops at the first fault, and the actions of the lines
 * before it are already in the caller's list by then.
 */
#include "tools/preview/Actions.h"

#include "platform/system/LineEnds.h"
#include "timeline/ScriptFile.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace {

struct ActionWord {
    std::string_view word;
    ActionKind kind;
    int numbers;            // how many numbers it takes, when it takes only numbers
};

// The number counts of shot, timeline and loop are not read, since those words are parsed by their
// own branches.
constexpr ActionWord actionWords[] = {
    {"seek", ActionKind::Seek, 1},     {"pause", ActionKind::Pause, 0},   {"resume", ActionKind::Resume, 0},
    {"step", ActionKind::Step, 1},     {"wait", ActionKind::Wait, 1},     {"reload", ActionKind::Reload, 0},
    {"shot", ActionKind::Shot, 0},     {"quit", ActionKind::Quit, 0},     {"timeline", ActionKind::Timeline, 0},
    {"loop", ActionKind::Loop, 0},     {"bookmark", ActionKind::Bookmark, 1}, {"click", ActionKind::Click, 2},
};

// The whole text must be one finite number: "12x" fails because the reading stops before the end,
// and "inf" and "nan", which from_chars accepts, fail the last test. Empty text fails too.
bool readNumber(const std::string& text, double* value)
{
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, *value);
    return problem == std::errc() && stop == end && std::isfinite(*value);
}

// The rest of the line after the words read so far, without its leading blanks.
std::string restOf(std::istringstream& words)
{
    std::string rest;
    std::getline(words >> std::ws, rest);
    return rest;
}

}  // namespace

bool parseActions(std::string_view text, const std::string& fileName, std::vector<Action>& actions,
                  std::string* error)
{
    // Counts skipped lines as well, so that the number in a message is the line's number in the
    // file.
    int number = 0;
    for (const std::string& line : sys::textLines(text)) {
        ++number;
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
        if (found->kind == ActionKind::Timeline) {
            words >> argument;
            // A missing word leaves `argument` empty and is refused here too.
            if (argument != "on" && argument != "off")
                return fail("timeline needs on or off, not \"" + argument + "\"");
            action.on = argument == "on";
        } else if (found->kind == ActionKind::Loop) {
            std::string end;
            words >> argument;
            // A bare "loop" counts as on and then fails for want of its two ticks; only the word
            // off skips the numbers.
            action.on = argument != "off";
            if (action.on && (!(words >> end) || !readNumber(argument, &action.number) ||
                              !readNumber(end, &action.second)))
                return fail("loop needs two ticks, A and B, or off");
        } else if (found->kind == ActionKind::Shot) {
            words >> action.file;
            if (action.file.empty())
                return fail("shot needs a file name");
            std::string with;
            if (words >> with && with != "timeline")
                return fail("unexpected \"" + with + "\" after shot " + action.file + " (only timeline may follow)");
            // Set in both cases, because an action's `on` starts out true and a plain shot must
            // leave the strip out.
            action.on = with == "timeline";
        } else {
            double* const values[2] = {&action.number, &action.second};
            for (int i = 0; i < found->numbers; ++i) {
                // At the end of the line >> leaves the string untouched. Without the clear, "click
                // 5" would read the 5 a second time and pass as X and Y.
                argument.clear();
                words >> argument;
                if (!readNumber(argument, values[i]))
                    return fail(word + " needs " + (found->numbers == 1 ? "a number" : "two numbers") + ", not \"" +
                                argument + "\"");
            }
        }
        if (found->kind == ActionKind::Wait && action.number < 0)
            return fail("wait needs milliseconds, 0 or more");
        // "loop 0 1" passes, while "loop 100 100" is refused, since a range without length has
        // nothing to play.
        if (found->kind == ActionKind::Loop && action.on && !(action.number >= 0 && action.second > action.number))
            return fail("loop needs a start tick 0 or more and an end tick after it");
        if (found->kind == ActionKind::Bookmark) {
            // The upper bound is the largest 32-bit signed integer, as the preview casts the tick
            // to int32_t; 12.5 is refused rather than rounded.
            if (action.number < 0 || action.number != std::floor(action.number) || action.number > 2147483647.0)
                return fail("bookmark needs a whole tick, 0 or more");
            action.name = restOf(words);
        }
        // After a bookmark nothing can be left, because its name has taken the rest of the line.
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
