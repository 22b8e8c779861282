/*
 * Cuts a script into lines and holds each one against a table of commands and their fields.
 * checkScriptLines takes the first word of a line and looks it up among the timed commands and the
 * loading pass's words; for a timed command, a LineCheck made for that line then scans the fields
 * in table order. A field that does not scan ends the scan of its line, while a number with
 * characters stuck to it is reported and the scan goes on from those characters. The line number
 * and the line of an open repeat are carried from one line to the next.
 */
#include "tools/check/ScriptLineCheck.h"

#include "timeline/LoadingPass.h"
#include "timeline/ScriptScanner.h"
#include "tools/check/DidYouMean.h"

#include <vector>

namespace {

// Decides how a field is read and how a finding describes what belongs there. Text is a quoted
// string or a plain word. RestOfLine leaves the scanner in front of its text, so it can only stand
// last in a command.
enum class FieldKind { Word, Integer, Hex, Real, Text, RestOfLine };

// The name serves the messages and does not occur in the script. A null fallback also sets the
// severity: a required field that does not scan is an error, an optional one a warning at most.
struct FieldSpec {
    const char* name;
    FieldKind kind;
    const char* fallback = nullptr;    // the value used when it is not given; null: it must be given
};

// The word is matched without regard to case. Optional fields stand after the required ones, so a
// line that ends early can be taken as leaving them out.
struct TimedCommandSpec {
    const char* word;
    std::vector<FieldSpec> fields;
};

// Also a marker: reportUnscanned compares this pointer, not its characters, to tell a field of the
// second group from other optional fields. Fields of that group must use this constant and not a
// literal with the same words.
constexpr const char* firstGroup = "the first group's value (a layer that does not move)";

// Eight required fields, then five optional ones that form the second group. A showpic line with
// ten fields stops at "end width" (index 10) with two optional fields read, which is reported as
// an incomplete group.
std::vector<FieldSpec> layerFields()
{
    std::vector<FieldSpec> fields = {{"picture", FieldKind::Word}, {"start", FieldKind::Integer},
                                     {"end", FieldKind::Integer}};
    for (const char* value : {"centre x", "centre y", "width", "height", "opacity"})
        fields.push_back({value, FieldKind::Real});
    for (const char* value : {"end centre x", "end centre y", "end width", "end height", "end opacity"})
        fields.push_back({value, FieldKind::Real, firstGroup});
    return fields;
}

// Eight fields are required here too, but the second group has four, since a character height
// stands in place of a width and a height.
std::vector<FieldSpec> textFields()
{
    std::vector<FieldSpec> fields = {{"text", FieldKind::Text}, {"keymap", FieldKind::Word},
                                     {"start", FieldKind::Integer}, {"end", FieldKind::Integer}};
    for (const char* value : {"left x", "top y", "character height", "opacity"})
        fields.push_back({value, FieldKind::Real});
    for (const char* value : {"end left x", "end top y", "end character height", "end opacity"})
        fields.push_back({value, FieldKind::Real, firstGroup});
    return fields;
}

// The timed commands with the fields their patterns read, in order.
const std::vector<TimedCommandSpec>& timedCommands()
{
    using K = FieldKind;
    // Built on the first call and kept until the program ends, so the pointers that
    // findTimedCommand returns into it stay valid. A timed command without a row here would have
    // its lines reported as unknown.
    static const std::vector<TimedCommandSpec> commands = {
        {"timeadd", {{"ticks", K::Integer}}},
        {"repeat", {{"count", K::Integer}, {"step", K::Integer}}},
        {"endrepeat", {}},
        {"playscene", {{"scene", K::Word}, {"start", K::Integer}, {"speed", K::Real}, {"offset", K::Integer, "0"}}},
        {"crossfade",
         {{"scene", K::Word}, {"start", K::Integer}, {"end", K::Integer}, {"speed", K::Real},
          {"offset", K::Integer, "0"}}},
        {"renderinpic",
         {{"scene", K::Word}, {"picture", K::Word}, {"start", K::Integer}, {"end", K::Integer}, {"speed", K::Real},
          {"offset", K::Integer, "0"}}},
        {"switchkeys", {{"keys scene", K::Word}, {"start", K::Integer}}},
        {"playmusic", {{"start", K::Integer}}},
        {"showpic", layerFields()},
        {"addpic", layerFields()},
        {"showtext", textFields()},
        {"rotatepic",
         {{"picture", K::Word}, {"start", K::Integer}, {"end", K::Integer}, {"pivot x", K::Real},
          {"pivot y", K::Real}, {"angle from", K::Real}, {"angle to", K::Real}}},
        {"fadeto", {{"colour", K::Hex}, {"start", K::Integer}, {"end", K::Integer}, {"level", K::Real, "1"}}},
        {"fadefrom", {{"colour", K::Hex}, {"start", K::Integer}, {"end", K::Integer}, {"level", K::Real, "1"}}},
        {"hidetranspinfog", {{"scene", K::Word}, {"start", K::Integer}, {"flag", K::Integer}}},
        {"flaresize", {{"scene", K::Word}, {"start", K::Integer}, {"size", K::Real}}},
        {"slowflares", {{"scene", K::Word}, {"start", K::Integer}, {"flag", K::Integer}}},
        {"rottexture",
         {{"scene", K::Word}, {"surface", K::Word}, {"start", K::Integer}, {"end", K::Integer},
          {"rate 1", K::Real}, {"rate 2", K::Real}, {"rate 3", K::Real}}},
        {"switchmusic", {{"start", K::Integer}, {"file", K::RestOfLine}}},
        {"exit", {{"tick", K::Integer}}},
    };
    return commands;
}

// The loading pass's own words.
const std::vector<std::string_view>& loadingCommands()
{
    // Asked of the loading pass instead of being listed again, so that a word added there is known
    // here as well.
    static const std::vector<std::string_view> words = loadingCommandWords();
    return words;
}
// Loading commands that a last line without a line end does not carry out.
constexpr const char* loadingCommandsNeedingLineEnd[] = {"loadscene", "loadkeys", "loadpic",
                                                         "loadpict",  "loadmod",  "loadstream"};

// The open parameter type takes both the vector of string views and the plain array of C strings,
// as the elements of either convert to a string_view.
bool isAnyOf(std::string_view word, const auto& words)
{
    for (std::string_view candidate : words)
        if (equalsIgnoringCase(word, candidate))
            return true;
    return false;
}

// Null is no error by itself: the word may still be a loading command.
const TimedCommandSpec* findTimedCommand(std::string_view word)
{
    for (const TimedCommandSpec& spec : timedCommands())
        if (equalsIgnoringCase(word, spec.word))
            return &spec;
    return nullptr;
}

// Gathered once per script as the candidates for a suggestion when a command word is unknown.
std::vector<std::string> allCommandWords()
{
    std::vector<std::string> words(loadingCommands().begin(), loadingCommands().end());
    for (const TimedCommandSpec& spec : timedCommands())
        words.emplace_back(spec.word);
    return words;
}

// Plain comparisons also hold for negative char values, which std::isdigit does not accept; bytes
// above 0x7F are negative where char is signed.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One script line (without its line end) being checked.
class LineCheck {
public:
    // Keeps a view of the line and references to the file name and the findings, so these must
    // outlive it. A new one is made for each line, which also starts numberEndReported_ afresh.
    LineCheck(std::string_view line, const std::string& file, int32_t number, Findings& findings)
        : line_(line), file_(file), number_(number), findings_(findings)
    {
    }

    void error(const std::string& message) { findings_.error(file_, number_, message); }
    void warning(const std::string& message) { findings_.warning(file_, number_, message); }

    // Scans the command's fields from position as the timeline pass does, reporting the first
    // field that does not scan and every number with characters stuck to it.
    void scanFields(const TimedCommandSpec& spec, std::string_view word, size_t position)
    {
        ScriptScanner scanner(line_, position);
        // Lets reportUnscanned tell a second group that was left out whole from one that was begun
        // and broken off.
        size_t optionalRead = 0;
        for (size_t i = 0; i < spec.fields.size(); ++i) {
            const FieldSpec& field = spec.fields[i];
            if (!scanField(field, word, scanner)) {
                // The scanner goes over by value, so looking at what stood there does not move
                // this one. The return that follows keeps the leftover warning below from naming
                // the same text again.
                reportUnscanned(spec, i, word, scanner, optionalRead);
                return;
            }
            if (field.fallback)
                ++optionalRead;
        }
        // Left out after a stuck number, whose finding already says where its rest goes, and for
        // RestOfLine, whose text is still ahead of the scanner. The test for empty must come
        // first, as back() on the empty field list of endrepeat is undefined.
        if (!numberEndReported_ && (spec.fields.empty() || spec.fields.back().kind != FieldKind::RestOfLine)) {
            scanner.skipBlanks();
            if (!scanner.atEnd())
                warning(std::string(word) + ": the rest of the line, " + quoted(line_.substr(scanner.position())) +
                        ", is not read");
        }
    }

private:
    bool scanField(const FieldSpec& field, std::string_view word, ScriptScanner& scanner)
    {
        // Only somewhere for the scanner to put the word; what matters here is whether it scans.
        char text[scriptFieldSize];
        // Taken before the scan, so it may lie on the blanks in front of the number;
        // checkNumberEnd steps over them.
        const size_t begin = scanner.position();
        switch (field.kind) {
        case FieldKind::Word: return scanner.word(text);
        case FieldKind::Integer: {
            int32_t value = 0;
            // checkNumberEnd runs only after a number was read, and it returns true even when it
            // reports something. False therefore means that no number scanned, and a stuck number
            // counts as a field read.
            return scanner.integer(&value) && checkNumberEnd(field, word, scanner, begin);
        }
        case FieldKind::Hex: {
            uint32_t value = 0;
            return scanner.hex(&value) && checkNumberEnd(field, word, scanner, begin);
        }
        case FieldKind::Real: {
            double value = 0.0;
            return scanner.real(&value) && checkNumberEnd(field, word, scanner, begin);
        }
        case FieldKind::Text: return scanText(word, scanner);
        case FieldKind::RestOfLine:
            scanner.skipBlanks();
            if (scanner.atEnd()) {
                // Reported on the spot, and true is returned, so that reportUnscanned does not add
                // a second finding in words meant for names and numbers.
                error(std::string(word) + ": no " + field.name + " is given");
                return true;    // reported here; nothing else to say
            }
            return true;
        }
        return true;
    }

    // A number read with characters stuck to it: "2x0", "0,25", "1.5" where a whole number belongs.
    bool checkNumberEnd(const FieldSpec& field, std::string_view word, const ScriptScanner& scanner, size_t begin)
    {
        const size_t end = scanner.position();
        if (end >= line_.size() || isScriptSpace(line_[end]))
            return true;
        // Characters are stuck to the number, so the stretch up to the next space is split at end.
        // For " 0,25" read as a real, end is 2: the token is "0,25", the part read is "0" and the
        // rest is ",25".
        size_t tokenEnd = end;
        while (tokenEnd < line_.size() && !isScriptSpace(line_[tokenEnd]))
            ++tokenEnd;
        size_t tokenBegin = begin;
        while (tokenBegin < end && isScriptSpace(line_[tokenBegin]))
            ++tokenBegin;
        const std::string_view token = line_.substr(tokenBegin, tokenEnd - tokenBegin);
        const std::string_view read = line_.substr(tokenBegin, end - tokenBegin);
        const std::string_view rest = line_.substr(end, tokenEnd - end);
        const std::string head = std::string(word) + ": " + field.name + " " + quoted(token);
        // Keeps scanFields from warning about the same characters again when it reaches the end of
        // the fields.
        numberEndReported_ = true;
        // A digit must follow the comma: "0,25" is an error with advice, while "0," falls through
        // to the general warning. The comma is looked for in whole and hexadecimal numbers too,
        // not just in reals.
        if (rest.size() >= 2 && rest[0] == ',' && isDigit(rest[1]))
            error(head + " has a decimal comma: it is read as " + std::string(read) + ", and " + quoted(rest) +
                  " is left for the next field; write a decimal point");
        else if (field.kind == FieldKind::Integer && rest.size() >= 2 && rest[0] == '.' && isDigit(rest[1]))
            error(head + " must be a whole number: it is read as " + std::string(read) + ", and " + quoted(rest) +
                  " is left for the next field");
        else
            warning(head + " is read as " + std::string(read) + "; " + quoted(rest) +
                    " is not part of the number and is left for the next field");
        return true;
    }

    // Handles the quoted form itself and then sets a new scanner just after the closing quote, so
    // blanks inside the quotes do not end the field. The first quote after the opening one closes
    // the text; there is no escape for it.
    bool scanText(std::string_view word, ScriptScanner& scanner)
    {
        scanner.skipBlanks();
        const size_t p = scanner.position();
        if (p < line_.size() && line_[p] == '"') {
            const size_t close = line_.find('"', p + 1);
            if (close == std::string_view::npos) {
                warning(std::string(word) + ": the quoted text has no closing quote; it runs to the end of the line");
                // Nothing is left to scan after this, so the next required field, the keymap of
                // showtext, is reported as missing as well.
                scanner = ScriptScanner(line_, line_.size());
            } else {
                scanner = ScriptScanner(line_, close + 1);
            }
            return true;
        }
        char text[scriptFieldSize];
        return scanner.word(text);
    }

    // The field at index did not scan: the scan stops there, and it and every field after it
    // keep their defaults. Leaving out optional fields at the end of the line is fine.
    void reportUnscanned(const TimedCommandSpec& spec, size_t index, std::string_view word, ScriptScanner scanner,
                         size_t optionalRead)
    {
        const FieldSpec& field = spec.fields[index];
        scanner.skipSpace();
        const size_t begin = scanner.position();
        size_t end = begin;
        while (end < line_.size() && !isScriptSpace(line_[end]))
            ++end;
        const bool lineOver = begin >= line_.size();
        // A playscene line without its offset passes in silence, and so does a showpic line
        // without its second group. Once a value of that group has been read, the missing rest is
        // worth a warning.
        if (field.fallback && lineOver) {
            if (optionalRead > 0 && field.fallback == firstGroup)
                warning(std::string(word) + ": the second group of values is not complete (" + field.name +
                        " is missing); the whole group is ignored and the first group's values hold throughout");
            return;
        }
        const std::string stood = lineOver ? "the line ends" : quoted(line_.substr(begin, end - begin)) + " stands";
        const std::string fallback = field.fallback ? field.fallback
                                     : field.kind == FieldKind::Word ? "an empty name"
                                                                      : "0";
        // Counts the later fields that the stopped scan leaves unread, without RestOfLine. When
        // the start of playscene (index 1) does not scan, the count is 2, for speed and offset;
        // when the start of switchmusic does not, it is 0 and the message ends there.
        size_t after = 0;
        for (size_t i = index + 1; i < spec.fields.size(); ++i)
            after += spec.fields[i].kind == FieldKind::RestOfLine ? 0 : 1;
        std::string message = std::string(word) + ": the " + field.name + " field does not scan: " + stood +
                              " where " + (field.kind == FieldKind::Word || field.kind == FieldKind::Text
                                               ? "a name"
                                               : field.kind == FieldKind::Hex ? "a hexadecimal number" : "a number") +
                              " belongs; " + fallback + " takes its place";
        if (after == 1)
            message += ", and the field after it keeps its default";
        else if (after > 1)
            message += ", and the " + std::to_string(after) + " fields after it keep their defaults";
        if (field.fallback)
            warning(message);
        else
            error(message);
    }

    std::string_view line_;
    const std::string& file_;
    int32_t number_;
    Findings& findings_;
    bool numberEndReported_ = false;    // what is left after it is said to be left for the next field
};

}  // namespace

// Each line passes the same steps in order: its word, whether the word is known, the line end,
// repeat pairing, then the fields. Loading commands leave the loop after the line end check.
void checkScriptLines(std::string_view script, const std::string& scriptName, Findings& findings)
{
    const std::vector<std::string> commandWords = allCommandWords();
    int32_t openRepeatLine = 0;     // the line of the repeat whose block is open; 0 = none
    int32_t number = 0;
    for (size_t begin = 0; begin < script.size();) {
        ++number;
        // A CR ends a line, and an LF right after it is skipped along with it; an LF alone ends
        // nothing. In "exit 5\r\nfoo" the CR is at 6, so the first line is "exit 5" and begin
        // moves to 8.
        const size_t cr = script.find('\r', begin);
        const bool lastLineWithoutEnd = cr == std::string_view::npos;
        const size_t end = lastLineWithoutEnd ? script.size() : cr;
        const std::string_view line = script.substr(begin, end - begin);
        begin = lastLineWithoutEnd ? script.size() : end + (end + 1 < script.size() && script[end + 1] == '\n' ? 2 : 1);

        LineCheck check(line, scriptName, number, findings);
        ScriptScanner scanner(line, 0);
        char word[scriptFieldSize];
        // Blank lines and comments drop out before the line end is looked at, so a last line of
        // that sort may go without one.
        if (!scanner.word(word) || std::string_view(word).starts_with("//"))
            continue;
        const TimedCommandSpec* timed = findTimedCommand(word);
        const bool loading = isAnyOf(word, loadingCommands());
        if (!timed && !loading) {
            // With no field list to hold the line against, nothing more is said of it, not even
            // about a missing line end.
            check.error("unknown command word " + quoted(word) + "; the line is skipped" +
                        didYouMean(word, commandWords));
            continue;
        }
        if (lastLineWithoutEnd) {
            // switchmusic is tested separately because it is a timed command and has no place in
            // the list of loading words. For other known commands the missing line end is only a
            // warning.
            if (isAnyOf(word, loadingCommandsNeedingLineEnd) || equalsIgnoringCase(word, "switchmusic"))
                check.error(std::string("the last line has no line end, so its ") + word + " is not carried out");
            else
                check.warning("the last line has no line end");
        }
        if (!timed)
            continue;   // the loading pass reads these (LoadCheck.h)
        if (equalsIgnoringCase(word, "repeat")) {
            if (openRepeatLine != 0)
                check.warning("repeat inside a repeat block: blocks do not nest, and this one replaces the outer one");
            // Line numbers start at 1, which leaves 0 free to mean no open block. An inner repeat
            // overwrites the outer one's line, so the first endrepeat closes the block and a
            // second one is reported as having no repeat.
            openRepeatLine = number;
        } else if (equalsIgnoringCase(word, "endrepeat")) {
            if (openRepeatLine == 0)
                check.warning("endrepeat without a repeat before it does nothing");
            openRepeatLine = 0;
        }
        check.scanFields(*timed, word, scanner.position());
    }
    // Known only after the last line, but reported on the line of the repeat itself.
    if (openRepeatLine != 0)
        findings.warning(scriptName, openRepeatLine, "repeat: the block has no endrepeat; its lines are read once");
}
