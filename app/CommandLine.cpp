/*
 * Turns the command line into Settings in two passes over one object. parsePlayerArguments first
 * walks the options, offering each to takeShowOption and then to takePlayerOption; it then joins
 * what is left into one text for scanCommandLineFields, whose FieldScanner overwrites just the
 * fields that match. Because the fields come second, they win over the options. The show's folder
 * and script are settled last. A bad option ends in a false result with the reason in *error,
 * while a field that does not match is no error.
 */
#include "app/CommandLine.h"

#include "app/options/OptionValues.h"

#include <cctype>
#include <filesystem>
#include <limits>

namespace {

// Reads fields the way the C scanner reads "%s" and "%d": leading white space is skipped, a word
// runs to the next white space, a number is an optional sign and at least one digit.
class FieldScanner {
public:
    explicit FieldScanner(std::string_view text) : text_(text) {}

    // False only when nothing but white space is left; *out then stays as it was.
    bool word(std::string* out)
    {
        skipSpace();
        const size_t start = pos_;
        while (pos_ < text_.size() && !isSpace(text_[pos_]))
            ++pos_;
        if (pos_ == start)
            return false;
        *out = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    // On failure *out is untouched and the position stays before the sign or letter that did not
    // fit, though the white space ahead of it has been skipped.
    bool number(int32_t* out)
    {
        skipSpace();
        size_t at = pos_;
        bool negative = false;
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-'))
            negative = text_[at++] == '-';
        if (at >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at])))
            return false;
        // Values beyond 32 bits saturate instead of overflowing.
        int64_t value = 0;
        while (at < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at]))) {
            // The guard stops the growth once value exceeds the 32-bit maximum, so it peaks at
            // 21474836479 and fits in 64 bits, while the loop still consumes the remaining digits.
            // "3000000000" is cut to 2147483647 below, and "-3000000000" to -2147483648.
            if (value <= std::numeric_limits<int32_t>::max())
                value = value * 10 + (text_[at] - '0');
            ++at;
        }
        if (negative)
            value = -value;
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        if (value < std::numeric_limits<int32_t>::min())
            value = std::numeric_limits<int32_t>::min();
        *out = static_cast<int32_t>(value);
        pos_ = at;
        return true;
    }

private:
    static bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    void skipSpace()
    {
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            ++pos_;
    }

    // A view, not a copy: the text must outlive the scanner.
    std::string_view text_;
    size_t pos_ = 0;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative char values other than
        // EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

Settings parseCommandLine(std::string_view text)
{
    Settings settings;
    scanCommandLineFields(text, settings);
    return settings;
}

void scanCommandLineFields(std::string_view text, Settings& settings)
{
    FieldScanner scan(text);
    std::string modeWord;
    // Each && stops the chain at the first field that fails, leaving the later ones untouched.
    // With "x 800x600" the width becomes 800, then the height fails at "x600" and keeps its
    // earlier value.
    if (scan.word(&settings.ignoredWord) && scan.number(&settings.width) && scan.number(&settings.height)
        && scan.number(&settings.bitDepth) && scan.word(&modeWord)) {
        // A mode word that was read decides both ways: "full" after --window turns the window off
        // again.
        settings.windowed = equalsIgnoringCase(modeWord, "window");
        scan.number(&settings.startOffset);
    }
}

namespace {

bool fail(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

// Reads the option at arguments[index] and its value. False, with the reason, when it is not one.
bool takePlayerOption(const std::vector<std::string>& arguments, size_t& index, Settings& settings,
                      std::string* error)
{
    const std::string& name = arguments[index];
    if (name == "--window" || name == "--full-screen") {
        settings.windowed = name == "--window";
        return true;
    }
    if (name != "--size" && name != "--from")
        return fail(error, "unknown option " + name + " (see --help)");
    if (index + 1 == arguments.size())
        return fail(error, name + " needs a value (see --help)");
    // Leaves index on the value; the caller's loop then steps past it.
    const std::string& value = arguments[++index];
    if (name == "--size" && !readFrameSize(value, &settings.width, &settings.height))
        return fail(error, "bad value \"" + value + "\" for --size: expected WIDTHxHEIGHT, each from 1 to 8192");
    if (name == "--from" &&
        !readWholeNumber(value, 0, std::numeric_limits<int32_t>::max(), &settings.startOffset))
        return fail(error, "bad value \"" + value + "\" for --from: expected a whole number of ticks, 0 or more");
    return true;
}

}  // namespace

bool parsePlayerArguments(const std::vector<std::string>& arguments, Settings& settings, std::string* error)
{
    size_t index = 0;
    // rfind from position 0 tests only for the prefix, so the first argument without a leading
    // "--", such as "-5" or "x", ends the options.
    for (; index < arguments.size() && arguments[index].rfind("--", 0) == 0; ++index) {
        const std::string& name = arguments[index];
        // Stepping over "--" leaves the later arguments to be read as fields, even ones that begin
        // with two dashes.
        if (name == "--") {
            ++index;
            break;
        }
        // Returns at once: later arguments are not looked at and the show choice is not settled,
        // so a wrong option fails only when it stands before this one.
        if (name == "--help" || name == "--version") {
            (name == "--help" ? settings.help : settings.version) = true;
            return true;
        }
        const OptionTaken taken = takeShowOption(arguments, index, false, settings.show, error);
        if (taken == OptionTaken::Failed)
            return false;
        if (taken == OptionTaken::No && !takePlayerOption(arguments, index, settings, error))
            return false;
    }
    // A show folder as the one argument after the options, as a desktop hands a folder to the
    // player. A command line of old with one word holds only the word that is ignored, so taking
    // an existing folder there as the show's changes nothing that was read.
    std::error_code ignored;
    // The error_code overload answers false for a path that does not exist instead of throwing, so
    // such an argument falls through to the fields. Taking the folder moves index on, which leaves
    // no fields to scan.
    if (index + 1 == arguments.size() && settings.show.folder.empty() &&
        std::filesystem::is_directory(arguments[index], ignored))
        settings.show.folder = arguments[index++];
    std::string fields;
    // An argument with blanks inside counts as several fields once joined: "x 800" gives the
    // ignored word and the width.
    for (; index < arguments.size(); ++index)
        fields += (fields.empty() ? "" : " ") + arguments[index];
    scanCommandLineFields(fields, settings);
    return settleShowChoice(settings.show, error);
}

const char* playerHelpText()
{
    return "usage: sarvelin [options] [DIR | WORD [WIDTH [HEIGHT [DEPTH [MODE [TICK]]]]]]\n"
           "\n"
           "Plays a show: the built-in one, a show folder or a script file, full screen or in a\n"
           "window, with its music.\n"
           "\n"
           "Options:\n"
           "  --show DIR         play the show in the folder DIR: its script DIR/show.txt, every file\n"
           "                     it names read from DIR whatever the working folder\n"
           "  --script FILE      play the script in FILE instead of the built-in show; the files it\n"
           "                     names are read from the working folder (or from DIR with --show)\n"
           "  --size WxH         picture size in pixels (default 1024x768)\n"
           "  --window           play in a window of that size\n"
           "  --full-screen      play full screen (the default)\n"
           "  --from TICK        start TICK ticks into the show, 20 ticks a second (default 0)\n"
           "  --help             show this text\n"
           "  --version          show the version\n"
           "\n"
           "A show folder alone after the options is played as with --show DIR.\n"
           "\n"
           "Fields after the options, each optional, read as before options existed: a word that\n"
           "is ignored, the width, the height, the colour depth (32, or anything else for 16-bit\n"
           "colour in full screen), the mode (\"window\" in any letter case for a window, anything\n"
           "else full screen) and the start tick. Reading stops at the first field that does not\n"
           "fit; a field read wins over its option. Example: sarvelin x 800 600 32 window 400\n"
           "\n"
           "Keys:\n"
           "  Alt+Enter, F11     switch between the window and full screen\n"
           "  Escape             end the show (closing the window, Ctrl+C or SIGTERM do too)\n"
           "\n"
           "The window can be resized and maximised; the picture keeps its aspect, with bars\n"
           "where the window's shape differs. Exit status 0 when the show is ended, 1 at the\n"
           "script's last tick, on a failure (one line on stderr says which) or a wrong option.\n";
}

std::string commandLineText(int argc, const char* const* argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        // Testing i rather than the text keeps the blank that belongs to an empty argument.
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}
