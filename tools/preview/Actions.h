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
//   shot FILE.png    write the show's frame at the current tick, without the overlay; with the
//                    word timeline after the file, with the timeline strip over it
//   timeline on|off  show or hide the timeline strip
//   loop A B         loop the ticks from A to B (A below B) and turn looping on; loop off ends it
//   bookmark TICK [NAME]   add a bookmark (and write the bookmarks file)
//   click X Y        a click of the left button at the pixel (X, Y) of the window
//   quit             end the preview

#include <string>
#include <string_view>
#include <vector>

enum class ActionKind { Seek, Pause, Resume, Step, Wait, Reload, Shot, Quit, Timeline, Loop, Bookmark, Click };

struct Action {
    ActionKind kind = ActionKind::Quit;
    double number = 0.0;        // seek's tick, step's ticks, wait's milliseconds, loop's A, a
                                // bookmark's tick, click's X
    double second = 0.0;        // loop's B, click's Y
    bool on = true;             // timeline on, loop on, a shot with the timeline
    std::string file;           // shot's file
    std::string name;           // a bookmark's name
    int line = 0;
};

// Reads the actions of a text. False with *error as "FILE:LINE: what is wrong".
bool parseActions(std::string_view text, const std::string& fileName, std::vector<Action>& actions,
                  std::string* error);

// Reads and parses the file.
bool readActions(const std::string& path, std::vector<Action>& actions, std::string* error);
