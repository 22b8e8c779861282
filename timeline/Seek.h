#pragma once
// Seeking: bringing a loaded show, at any moment, to exactly the state that playing it from its
// start gives at a tick, forward or backward, without reading any file again.
//
// The state the sequencer leaves behind depends on the frames it drew: which key switch was the
// latest when, which scene was current then, the last frame at which a texture was still turned,
// the frame each scene was last drawn at, when the music started or switched. So the history is
// not guessed from the events but played again: the show's state as loaded is given back
// (PlaybackState.h), then the sequencer plays every frame of a play from tick 0 at a frame rate
// that comes before the tick, with a drawing that draws nothing. It applies settings and
// key switches as the show does, notes the texture turns and the music instead of carrying each
// out, and only draws the last pass of each render-in-picture, whose picture may be shown after
// it ends. Frames cost a walk of the event lists each; a seek ten minutes in takes a fraction of a
// second.
//
// Lens flares that fade slowly keep a state that depends on what each frame drew: a fade starts
// when a frame finds the flare hidden or seen again. So the last draws that asked about such flares
// are drawn again for real (where they are not seen), as many as it takes to know the fades
// (FlareReplay.h),
// the millisecond clock reading what it reads in a play from tick 0 at that frame rate, and the
// fades come out as that play leaves them.

#include <cstdint>
#include <functional>
#include <string>

class Demo;
class PlaybackState;

// Brings the Demo to what playing from tick 0 at fps frames a second leaves before the frame at
// `tick` (drawing again, on the Demo's device, the last frames of scenes with slow lens flares),
// and the music to where it stands then (loading the script's own music or a switched stream
// again when the player holds the other). The next frame to draw is the one at `tick`.
// False, with the reason, when a music cannot be loaded.
bool seekShow(Demo& demo, const PlaybackState& loaded, double tick, int32_t fps, std::string* failure);

// Plays frames 0 to count - 1 of a play from `from` at fps frames a second without drawing them,
// as seekShow plays its history, but starts and switches the music as the show does: after a
// seekShow to `from`, the Demo stands where a play that drew those frames leaves it, and the music
// goes on from where that play's music was, provided afterFrame(k), called after each frame,
// consumes the sound of frame k as the play did. Lens flares keep the fade they had: only drawing
// tells whether a flare is seen.
void playFramesUndrawn(Demo& demo, double from, int32_t fps, int64_t count,
                       const std::function<void(int64_t)>& afterFrame);

// The tick of frame k of a play from tick `from` at fps frames a second: from + k x 20 / fps.
double playFrameTick(double from, int32_t fps, int64_t frame);

// What the millisecond clock reads while that frame is drawn: 50 a tick, cut to a whole
// millisecond, (from x 50 x fps + k x 1000) / fps; it wraps at 32 bits as the real clock does.
uint32_t playFrameMilliseconds(int32_t from, int32_t fps, int64_t frame);
