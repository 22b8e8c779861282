#pragma once
// A scene file read as a stream of white-space separated words. Keywords are found by reading
// words until one equals the keyword exactly; numbers are read from words, and a numeric field
// written as "(envelope)" takes the value of its envelope's first key, the envelope block being
// consumed. Words are kept to 79 characters; longer ones are cut.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

class WordStream {
public:
    static constexpr size_t wordLimit = 79;

    explicit WordStream(std::string text);

    // Reads the next word; false at the end of the text.
    bool next();
    // The word read last.
    const std::string& current() const { return word_; }
    // Reads words until one equals keyword; false when the text ends first.
    bool seek(std::string_view keyword);
    // Reads words until one equals any of the keywords, looking first at the current word when
    // includeCurrent is set; false when the text ends first.
    bool seekAny(std::initializer_list<std::string_view> keywords, bool includeCurrent);
    // Reads and ignores count words.
    bool skipWords(int count);
    // Reads a number. A word that is no number reads as 0; "(envelope)" reads its block and gives
    // the first key's first value. False when the text ends first or the envelope is malformed.
    bool readNumber(double& value);
    // Skips the one character behind the current word, then takes the characters up to the next
    // CR or LF.
    std::string restOfLine();
    // Skips the characters up to and including the next LF.
    void skipLine();
    // Bytes not read yet.
    size_t remaining() const { return text_.size() - position_; }

private:
    bool readPlainNumber(double& value);

    std::string text_;
    size_t position_ = 0;
    std::string word_;
};
