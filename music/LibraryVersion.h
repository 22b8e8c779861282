#pragma once
// The check that the audio library is the version the player was written for, and the message
// box it shows otherwise. Both the library's answer and the message box can be replaced, so that
// tests can meet a library of another version and read the message.

#include <cstdint>
#include <functional>
#include <string>

namespace music {

constexpr uint32_t RequiredLibraryVersion = 2;
constexpr const char* WrongVersionText = "BASS version 2.0 was not loaded";
constexpr const char* WrongVersionCaption = "Incorrect BASS.DLL";

// True when the library reports version 2; otherwise shows the message box and returns false.
bool checkLibraryVersion();

// Replaces where the version comes from; an empty function restores the library's own answer.
void setLibraryVersionSource(std::function<uint32_t()> source);

// Shows a message box with an OK button and no owner window: SDL's where a display exists,
// otherwise a line on stderr.
void showMessageBox(const std::string& text, const std::string& caption);

// Replaces the message box; an empty function restores it.
void setMessageBoxSink(std::function<void(const std::string& text, const std::string& caption)> sink);

}  // namespace music
