// The user documentation's example scripts are real scripts, and these tests keep them so. In the
// Markdown files of docs/ (read from the source tree named by SARVELIN_SOURCE), every example
// script is a fenced block opened by a line "```script" and closed by a line "```"; example keymap
// files are fenced as "```keymap"; other fenced blocks (scene files, shell commands) are left
// alone. Each example script is read as a script file is (normaliseScriptText) and run through the
// timeline pass and the loading pass, with loading commands answered by a stand-in that writes
// them down, and every line of it must be understood: its command word is one the passes know, a
// timed command makes its event on its own, a loading command reaches its operation with its
// fields, and every number in a timed command reads whole (no "0,5", no "2x0"). Example keymaps
// must read as keymaps, and example object files (fenced as "```lwob", bytes in hexadecimal) as
// objects.

#include "layers/Keymap.h"
#include "scene/ObjectReader.h"
#include "timeline/Demo.h"
#include "timeline/Events.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"
#include "timeline/ScriptFile.h"
#include "timeline/ScriptProblem.h"
#include "timeline/ScriptScanner.h"
#include "timeline/TimelinePass.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Example {
    std::string where;      // "docs/script.md:23", the line of the opening fence
    int32_t firstLine = 0;  // the document line of the example's first line
    std::string text;       // as written, LF line ends
};

fs::path sourceTree()
{
    const char* root = std::getenv("SARVELIN_SOURCE");
    return root ? fs::path(root) : fs::path();
}

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string trimmedRight(std::string line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// The blocks of one Markdown file fenced as ```language.
std::vector<Example> examplesIn(const fs::path& file, const std::string& shownName, const std::string& language)
{
    std::vector<Example> examples;
    std::istringstream lines(readFile(file));
    std::string line;
    int32_t number = 0;
    Example* open = nullptr;
    while (std::getline(lines, line)) {
        ++number;
        const std::string bare = trimmedRight(line);
        if (!open && bare == "```" + language) {
            examples.push_back({shownName + ":" + std::to_string(number), number + 1, ""});
            open = &examples.back();
        } else if (open && bare == "```") {
            open = nullptr;
        } else if (open) {
            open->text += bare + "\n";
        }
    }
    EXPECT_EQ(open, nullptr) << shownName << ": a ```" << language << " block is not closed";
    return examples;
}

std::vector<Example> allExamples(const std::string& language = "script")
{
    std::vector<Example> examples;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceTree() / "docs"))
        if (entry.path().extension() == ".md")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        for (Example& example : examplesIn(file, "docs/" + file.filename().string(), language))
            examples.push_back(std::move(example));
    return examples;
}

std::string lowered(std::string_view word)
{
    std::string lower(word);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool contains(const std::vector<std::string_view>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Writes down every loading command with the fields it was given.
class RecordingCommands final : public LoadCommands {
public:
    struct Call {
        std::string command;
        std::vector<std::string> fields;
    };
    std::vector<Call> calls;

    bool loadScene(Demo&, const char* name, const char* file, std::string&) override
    {
        return note("loadscene", {name, file});
    }
    bool loadKeys(Demo&, const char* name, const char* file, std::string&) override
    {
        return note("loadkeys", {name, file});
    }
    bool loadPic(Demo&, const char* name, const char* file, std::string&) override
    {
        return note("loadpic", {name, file});
    }
    bool loadPict(Demo&, const char* name, uint32_t, const char* file, std::string&) override
    {
        return note("loadpict", {name, file});
    }
    bool loadPica(Demo&, const char* name, const char* file, std::string&) override
    {
        return note("loadpica", {name, file});
    }
    bool loadAlpha(Demo&, const char* name, const char* file, std::string&) override
    {
        return note("loadalpha", {name, file});
    }
    bool loadText(Demo&, const char* name, const char* file, std::string&) override
    {
        return note("loadtext", {name, file});
    }
    bool loadKeymap(Demo&, const char* name, const char* file, std::string&) override
    {
        return note("loadkeymap", {name, file});
    }
    bool setFont(Demo&, const char* keymap, const char* picture, std::string&) override
    {
        return note("setfont", {keymap, picture});
    }
    bool createPic(Demo&, const char* name, std::string&) override { return note("createpic", {name}); }
    bool loadMod(Demo&, const char* file, std::string&) override { return note("loadmod", {file}); }
    bool loadStream(Demo&, const char* file, std::string&) override { return note("loadstream", {file}); }

    void createLoadingFont(Demo&) override {}
    void drawLoadingText(Demo&, float, float, uint32_t, const char*) override {}
    bool setUpCrossfader(Demo&, std::string&) override { return true; }
    void setUpFader(Demo&) override {}
    void touchPicture(Demo&, Picture&) override {}

private:
    bool note(const char* command, std::vector<std::string> fields)
    {
        calls.push_back({command, std::move(fields)});
        return true;
    }
};

// The events, music tick and exit tick that the timeline pass made from a script.
int32_t timelineEffects(const Demo& demo)
{
    int32_t count = 0;
    for (const EventList* list : {&demo.playScenes, &demo.crossfades, &demo.switchKeys, &demo.pictureLayers,
                                  &demo.fades, &demo.sceneSettings, &demo.rotTextures, &demo.renderInPictures,
                                  &demo.rotatePictures, &demo.showTexts, &demo.switchMusics})
        count += list->count;
    return count + (demo.playMusicTick != -1 ? 1 : 0) + (demo.exitTick != -1 ? 1 : 0);
}

// The words of a line, blanks and tabs between them.
std::vector<std::string> wordsOf(std::string_view line)
{
    std::vector<std::string> words;
    size_t p = 0;
    while (p < line.size()) {
        while (p < line.size() && isScriptBlank(line[p]))
            ++p;
        const size_t begin = p;
        while (p < line.size() && !isScriptBlank(line[p]))
            ++p;
        if (p > begin)
            words.emplace_back(line.substr(begin, p - begin));
    }
    return words;
}

// A field that starts like a number must read whole as an integer, a number or a hexadecimal
// colour.
bool readsWholeIfNumeric(const std::string& field)
{
    const char first = field.front();
    if (!((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.'))
        return true;
    int32_t integer = 0;
    double real = 0.0;
    uint32_t hex = 0;
    ScriptScanner asInteger(field, 0), asReal(field, 0), asHex(field, 0);
    return (asInteger.integer(&integer) && asInteger.atEnd()) || (asReal.real(&real) && asReal.atEnd()) ||
           (asHex.hex(&hex) && asHex.atEnd());
}

// The fields of a timed command that are numbers or names: a quoted showtext text and the file
// name of a switchmusic are left out.
std::vector<std::string> timedFields(const std::string& command, std::string_view rest)
{
    if (command == "showtext") {
        const size_t open = rest.find('"');
        if (open != std::string_view::npos) {
            const size_t close = rest.find('"', open + 1);
            rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
        }
    }
    std::vector<std::string> fields = wordsOf(rest);
    if (command == "switchmusic" && fields.size() > 1)
        fields.resize(1);
    return fields;
}

class DocsExamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("SARVELIN_SOURCE")) << "SARVELIN_SOURCE names no source tree";
        timedWords = timedCommandWords();
        loadingWords = loadingCommandWords();
    }

    // Every line of the example is understood by the passes.
    void checkExample(const Example& example)
    {
        const std::string script = normaliseScriptText(example.text);
        std::vector<std::string> expectedLoads;
        std::vector<int32_t> loadLines;

        size_t begin = 0;
        for (int32_t line = example.firstLine; begin < script.size(); ++line) {
            size_t end = script.find("\r\n", begin);
            if (end == std::string::npos)
                end = script.size();
            const std::string_view text = std::string_view(script).substr(begin, end - begin);
            begin = end + 2;

            const std::vector<std::string> words = wordsOf(text);
            if (words.empty() || words.front().starts_with("//"))
                continue;
            const std::string where = example.where + " (line " + std::to_string(line) + ": " + std::string(text) + ")";
            const std::string command = lowered(words.front());
            if (contains(loadingWords, command)) {
                expectedLoads.push_back(command);
                loadLines.push_back(line);
                continue;
            }
            if (!contains(timedWords, command)) {
                ADD_FAILURE() << where << ": \"" << words.front() << "\" is not a command word";
                continue;
            }
            const std::string_view rest = text.substr(text.find(words.front()) + words.front().size());
            for (const std::string& field : timedFields(command, rest))
                EXPECT_TRUE(readsWholeIfNumeric(field)) << where << ": \"" << field << "\" does not read as a number";
            if (command == "timeadd" || command == "repeat" || command == "endrepeat")
                continue;   // they move the base and make no event of their own
            Demo alone;
            (void)runTimelinePass(alone, std::string(text) + "\r\n");
            EXPECT_EQ(timelineEffects(alone), 1) << where << ": the line makes no event of its own";
            releaseEventLists(alone);
        }

        Demo demo;
        demo.script = script;
        EXPECT_FALSE(runTimelinePass(demo, script)) << example.where << ": the timeline reaches its line limit";
        RecordingCommands commands;
        ScriptProblem failure;
        EXPECT_TRUE(runLoadingPass(demo, commands, failure))
            << example.where << ": the loading pass failed: " << describeScriptProblem(failure, example.where);
        releaseEventLists(demo);

        std::vector<std::string> reached;
        for (const RecordingCommands::Call& call : commands.calls)
            reached.push_back(call.command);
        EXPECT_EQ(reached, expectedLoads) << example.where << ": the loading commands that reached their operations";
        for (size_t i = 0; i < commands.calls.size() && i < loadLines.size(); ++i)
            for (const std::string& field : commands.calls[i].fields)
                EXPECT_FALSE(field.empty()) << example.where << " (line " << loadLines[i] << "): "
                                            << commands.calls[i].command << " was given an empty field";
    }

    std::vector<std::string_view> timedWords;
    std::vector<std::string_view> loadingWords;
};

TEST_F(DocsExamples, EveryExampleScriptIsUnderstoodLineByLine)
{
    const std::vector<Example> examples = allExamples();
    ASSERT_FALSE(examples.empty()) << "no ```script block found in " << (sourceTree() / "docs");
    for (const Example& example : examples)
        checkExample(example);
}

TEST_F(DocsExamples, TheScriptReferenceHasASectionForEveryCommandWord)
{
    const std::string reference = readFile(sourceTree() / "docs" / "script.md");
    ASSERT_FALSE(reference.empty()) << "docs/script.md is missing";
    std::set<std::string> headed;
    std::istringstream lines(reference);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("### "))
            continue;
        for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open)) {
            const size_t close = line.find('`', open + 1);
            if (close == std::string::npos)
                break;
            headed.insert(line.substr(open + 1, close - open - 1));
            open = close + 1;
        }
    }
    for (const std::vector<std::string_view>* words : {&timedWords, &loadingWords})
        for (std::string_view word : *words)
            EXPECT_TRUE(headed.count(std::string(word))) << "docs/script.md has no ### heading naming `" << word << "`";
}

// The reference's worked example of timeadd and repeat says which absolute ticks its lines get;
// the pass must give those.
TEST_F(DocsExamples, TheWorkedExampleOfTimeGivesTheTicksItsTextSays)
{
    const std::vector<Example> examples = allExamples();
    const auto worked = std::find_if(examples.begin(), examples.end(), [](const Example& example) {
        return example.where.starts_with("docs/script.md:") && example.text.find("repeat 3 100") != std::string::npos;
    });
    ASSERT_NE(worked, examples.end()) << "docs/script.md has no example with \"repeat 3 100\"";
    Demo demo;
    (void)runTimelinePass(demo, normaliseScriptText(worked->text));

    std::vector<std::pair<int32_t, int32_t>> scenes;
    for (const ListItem* item = demo.playScenes.head; item; item = item->next) {
        const auto* event = static_cast<const PlaySceneEvent*>(item);
        scenes.emplace_back(event->start, event->frameOffset);
    }
    std::vector<std::pair<int32_t, int32_t>> fades;
    for (const ListItem* item = demo.fades.head; item; item = item->next) {
        const auto* event = static_cast<const FadeEvent*>(item);
        fades.emplace_back(event->start, event->end);
    }
    EXPECT_EQ(scenes, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {400, 600}}));
    EXPECT_EQ(fades, (std::vector<std::pair<int32_t, int32_t>>{
                         {0, 40}, {400, 420}, {500, 520}, {600, 620}, {700, 720}, {760, 800}}));
    EXPECT_EQ(demo.exitTick, 800);
    releaseEventLists(demo);
}

// Example keymap files (fenced as ```keymap) read, and every entry line defines its character.
TEST_F(DocsExamples, EveryExampleKeymapDefinesItsCharacters)
{
    const std::vector<Example> keymaps = allExamples("keymap");
    ASSERT_FALSE(keymaps.empty()) << "no ```keymap block found in " << (sourceTree() / "docs");
    for (const Example& example : keymaps) {
        Keymap keymap;
        std::string failure;
        ASSERT_TRUE(parseKeymap(keymap, example.text.c_str(), example.text.size(), failure))
            << example.where << ": " << failure;
        std::istringstream lines(example.text);
        std::string line;
        std::getline(lines, line);  // the header
        while (std::getline(lines, line))
            EXPECT_GT(keymap.advance[static_cast<unsigned char>(line.front())], 0.0)
                << example.where << ": the entry \"" << line << "\" defines nothing";
    }
}

// The bytes of an example object: two hexadecimal digits each, blank-separated, a comment after #.
// False when something else stands before a #.
bool hexBytes(const std::string& text, std::string& bytes)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        while (words >> word) {
            if (word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
                !std::isxdigit(static_cast<unsigned char>(word[1])))
                return false;
            bytes += static_cast<char>(std::stoi(word, nullptr, 16));
        }
    }
    return true;
}

uint32_t bigEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Example object files are whole files: FORM holds the rest of the file, each chunk's size leads
// to the next chunk, and the object reader takes the file and finds polygons in it.
TEST_F(DocsExamples, EveryExampleObjectIsAFileTheReaderTakes)
{
    const std::vector<Example> objects = allExamples("lwob");
    ASSERT_FALSE(objects.empty()) << "no ```lwob block found in " << (sourceTree() / "docs");
    for (const Example& example : objects) {
        std::string bytes;
        ASSERT_TRUE(hexBytes(example.text, bytes)) << example.where << ": not all hexadecimal bytes";
        ASSERT_GE(bytes.size(), 12u) << example.where;
        EXPECT_EQ(bytes.substr(0, 4), "FORM") << example.where;
        EXPECT_EQ(bigEndian32(bytes, 4), bytes.size() - 8) << example.where << ": the FORM size";
        EXPECT_EQ(bytes.substr(8, 4), "LWOB") << example.where;
        size_t at = 12;
        while (at + 8 <= bytes.size()) {
            const uint32_t size = bigEndian32(bytes, at + 4);
            at += 8 + size + size % 2;
        }
        EXPECT_EQ(at, bytes.size()) << example.where << ": the chunk sizes do not add up to the file";

        const fs::path path = fs::path(::testing::TempDir()) / "docs-example.lwo";
        std::ofstream(path, std::ios::binary) << bytes;
        SceneObject object;
        std::string failure;
        ASSERT_TRUE(readObject(object, path.c_str(), &failure)) << example.where << ": " << failure;
        EXPECT_GT(object.pointCount, 0) << example.where;
        EXPECT_FALSE(object.polygons.empty()) << example.where;
    }
}

// The checks above must be able to fail: an example with the faults they look for.
TEST_F(DocsExamples, AFaultyExampleIsCaught)
{
    const Example faulty{"faulty", 1,
                         "playscene stage 0 0,5\n"
                         "plyscene stage 0 1\n"
                         "loadpic logo\n"};
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        checkExample(faulty);
    }
    std::string all;
    for (int i = 0; i < failures.size(); ++i)
        all += std::string(failures.GetTestPartResult(i).message()) + "\n";
    EXPECT_NE(all.find("\"0,5\" does not read as a number"), std::string::npos) << all;
    EXPECT_NE(all.find("\"plyscene\" is not a command word"), std::string::npos) << all;
    EXPECT_NE(all.find("loadpic was given an empty field"), std::string::npos) << all;
}

}  // namespace
