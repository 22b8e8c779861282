#pragma once
// The actions file: one action a line, so that tests and authors can drive the preview without a
// keyboard, headless included. Blank lines and lines starting with # are skipped. The preview
// ends after the last action, whether or not it is quit.
//
//   seek TICK        go to the tick (fractions allowed), exactly as playing from the start
//   pause, resume    hold and go on playing, the music with the picture
//   step N           N ticks forward (back when negative), paused
//   wait MS          play (or stay paused) for MS milliseconds of real time
//   reload           load the script and every file it names again, at the same tick
//   shot FILE.png    write the show's frame at the current tick, without the overlay
//   quit             end the preview

#include <string>
#include <string_view>
#include <vector>

enum class ActionKind { Seek, Pause, Resume, Step, Wait, Reload, Shot, Quit };

struct Action {
    ActionKind kind = ActionKind::Quit;
    double number = 0.0;        // seek's tick, step's ticks, wait's milliseconds
    std::string file;           // shot's file
    int line = 0;
};

// Reads the actions of a text. False with *error as "FILE:LINE: what is wrong".
bool parseActions(std::string_view text, const std::string& fileName, std::vector<Action>& actions,
                  std::string* error);

// Reads and parses the file.
bool readActions(const std::string& path, std::vector<Action>& actions, std::string* error);
