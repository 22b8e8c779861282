// The tour's script, as the content maker writes it into tour.txt. It is kept here as one text
// so that the file an author opens reads exactly as written below.

#include "tools/showmaker/Tour.h"

namespace showmaker {

const std::string& tourScript()
{
    // The string is built on the first call and kept until the program ends. It is a raw literal
    // because the file names hold backslashes: in an ordinary literal the one in data\tour.mod
    // would start a tab. Quotes and slashes also stand as they are, and the // lines belong to the
    // text, not to this source. The text begins right after the opening bracket, so there is no
    // blank first line, and it ends with a line break. A closing bracket followed directly by a
    // double quote would end the literal early, so no script line may contain that pair.
    static const std::string script = R"(// sarvelin tour: a 90-second show that uses every command of the script language.
//
// Play it from the folder that holds this file (the files it names are read from data\):
//   sarvelin-capture --script tour.txt --size 640x480 --video tour.mp4
//
// A line is a command word and its fields, separated by blanks. Lines that begin with two
// slashes, blank lines and words that are not commands are skipped. Names (scenes, pictures,
// texts, keymaps) are one word each and must be written in the same letter case everywhere.
// A file name is the rest of its line; write it with backslashes.
//
// The script has two halves that are read separately: the loading commands below make every
// resource before the show starts, and the timed commands after them form the timeline.

// ---- Loading ------------------------------------------------------------------------------

// LightWave 5 scenes: loadscene NAME FILE. A scene loads its objects and their textures, and
// data\lens.jpg for its lens flares.
loadscene hall data\hall.lws
loadscene gyro data\gyro.lws
// A keys scene: the hall's items in the same order, with other motion. Only the motion keys are
// read; switchkeys hands them to the hall later.
loadkeys hallswoop data\hallswoop.lws

// Pictures: loadpic NAME FILE, and loadalpha NAME FILE gives it an alpha mask (red = opacity).
loadpic frame data\frame.jpg
loadalpha frame data\framea.jpg
// loadpict NAME KEY FILE: texels of the key colour (hexadecimal RRGGBB) become transparent.
// Keep such pictures in a lossless format (TGA, PNG, BMP): JPEG shifts colours off the key.
loadpict badge ff00ff data\badge.tga
// loadpica NAME FILE: a picture with an alpha channel of its own (a 32-bit TGA or PNG).
loadpica glyphs data\font.tga

// Bitmap text: loadkeymap NAME FILE reads where each character lies in a font picture, and
// setfont KEYMAP PICTURE binds the keymap to the picture that holds the glyphs.
loadkeymap pixel data\font.map
setfont pixel glyphs
// loadtext NAME FILE: a text file, drawn later by its name. It is drawn as one line.
loadtext credits data\credits.txt

// createpic NAME: a 512 x 512 picture that renderinpic draws a scene into.
createpic window

// Music. The show keeps the last music it loads: the stream first (it is only opened here), then
// the module, which is what playmusic starts. The stream plays when switchmusic names it.
loadstream data\outro.mp3
loadmod data\tour.mod

// ---- Timeline -----------------------------------------------------------------------------
// Times are ticks, 20 to a second, counted from a base that timeadd moves on. Every start and
// end below is relative to the base of its section. Positions and sizes on the screen are
// fractions of its width (x) and height (y), from the top-left corner; opacity runs from 0 to 1.

// ---- 1. The hall (0:00) -------------------------------------------------------------------
// playmusic TICK: the music starts.
playmusic 0
// playscene SCENE START SPEED [OFFSET]: from START on, the scene plays at SPEED animation frames
// a tick, from frame OFFSET, until a later scene takes over.
playscene hall 0 0.4
// fadefrom COLOUR START END [LEVEL]: the screen comes out of the colour.
fadefrom 000000 0 60
// showtext "TEXT" KEYMAP START END X Y HEIGHT OPACITY [X Y HEIGHT OPACITY]: text in quotes is
// drawn as written, its left edge at X and its top at Y. With the second group of values the
// text moves or fades from the first to the second; without it, it stands still.
showtext "SARVELIN TOUR" pixel 20 80 0.1 0.15 0.08 0 0.1 0.15 0.08 1
showtext "SARVELIN TOUR" pixel 80 300 0.1 0.15 0.08 1
showtext "A SHOW THAT USES EVERY COMMAND" pixel 100 300 0.1 0.27 0.04 1

// ---- 2. New motion and bigger flares (0:15) -----------------------------------------------
timeadd 300
// switchkeys KEYSSCENE START: the scene on screen takes over the keys scene's motion for good.
switchkeys hallswoop 60
showtext "SWITCHKEYS: THE HALL TAKES NEW MOTION" pixel 40 159 0.05 0.86 0.04 1
// flaresize SCENE START SIZE and slowflares SCENE START FLAG: the scene's lens flares grow and
// fade in and out slowly.
flaresize hall 160 2.5
slowflares hall 160 1
showtext "FLARESIZE AND SLOWFLARES" pixel 160 300 0.05 0.86 0.04 1
// rottexture SCENE SURFACE START END RATE RATE RATE: the texture of the object whose surface
// has that name turns, each mapping angle by its rate in degrees a tick.
rottexture hall Screen 0 300 0 0 0.6

// ---- 3. Pictures (0:30) -------------------------------------------------------------------
timeadd 300
// renderinpic SCENE PICTURE START END SPEED OFFSET: the scene is drawn into a createpic picture.
renderinpic gyro window 0 600 0.5 0
// addpic PICTURE START END X Y WIDTH HEIGHT OPACITY [...]: the picture, centred at X Y, added
// to what is below. showpic lays it over with its alpha instead. Later lines draw on top.
addpic window 0 600 0.5 0.5 0.45 0.6 1
// rotatepic PICTURE START END PIVOTX PIVOTY FROM TO: its layer turns about the pivot (degrees).
rotatepic window 0 150 0.5 0.5 0 360
showpic frame 0 600 0.5 0.5 1 1 1
showtext "RENDERINPIC, ADDPIC, ROTATEPIC" pixel 0 149 0.05 0.86 0.04 1
// The badge slides in from the right, then stands; its magenta background is clear.
showpic badge 60 140 1.2 0.22 0.2 0.2667 1 0.85 0.22 0.2 0.2667 1
showpic badge 140 560 0.85 0.22 0.2 0.2667 1
showtext "LOADPICT: THE KEY COLOUR IS CLEAR" pixel 150 299 0.05 0.86 0.04 1
// switchmusic START FILE: the music is replaced by the stream in FILE, from its beginning.
switchmusic 300 data\outro.mp3
showtext "SWITCHMUSIC: NOW AN MP3 STREAM" pixel 300 599 0.05 0.86 0.04 1

// ---- 4. Cross-fades and flashes (1:00) ----------------------------------------------------
timeadd 600
// crossfade SCENE START END SPEED [OFFSET]: the screen blends into the scene from START to END.
crossfade gyro 0 80 0.5 0
showtext "CROSSFADE" pixel 0 119 0.05 0.86 0.04 1
// repeat COUNT STEP ... endrepeat: the lines between are read COUNT more times, STEP ticks later
// each time: four white flashes.
repeat 3 30
fadefrom ffffff 120 130 0.5
endrepeat
showtext "REPEAT: FOUR FLASHES FROM ONE LINE" pixel 120 219 0.05 0.86 0.04 1
crossfade hall 220 300 0.4 0
// hidetranspinfog SCENE START FLAG: with 0, transparent outlined surfaces (the wire glass ball)
// are drawn even where they lie beyond the fog.
hidetranspinfog hall 220 0
showtext "HIDETRANSPINFOG" pixel 220 299 0.05 0.86 0.04 1

// ---- 5. Credits (1:15) --------------------------------------------------------------------
timeadd 300
// A text loaded with loadtext is shown by its name, without quotes. This one scrolls past.
showtext credits pixel 0 280 1.0 0.45 0.05 1 -3.3 0.45 0.05 1
// fadeto COLOUR START END [LEVEL]: the screen goes into the colour and stays there.
fadeto 000000 250 295
// exit TICK: the show ends (1:30).
exit 300
)";
    // The timeadd lines move the base by 300, 300, 600 and 300 ticks, 1500 in all, and exit 300
    // then ends the show at tick 1800, which is 90 seconds. Changing one timeadd shifts every
    // later section and the total length. The repeated flash starts at 120, 150, 180 and 210, and
    // the last one is over at 220, just as the cross-fade back to the hall begins. The module
    // lasts 8 x 7.68 = 61.44 seconds, and the stream replaces it at tick 600 + 300 = 900, or 45
    // seconds, before the tune has run through.
    return script;
}

} // namespace showmaker
