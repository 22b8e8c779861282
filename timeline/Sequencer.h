#pragma once
// The sequencer: once per frame, with the demo time from the shell, it decides what the frame
// shows (planFrame) and draws it between one beginScene and one endScene: render-in-picture
// passes, then the current scene or a crossfade, then picture layers, texts and at most one fade.
// It starts and switches the music, applies scene settings, key switches and texture turns as
// they fall due, and ends the show at the exit tick. Presenting is left to the shell.

class Demo;
class FrameDrawing;

// time: the shell's clock plus the start offset, in ticks.
void playFrame(Demo& demo, double time, FrameDrawing& drawing);
