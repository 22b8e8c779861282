#pragma once
// Drawing the show once where it is not seen, at the end of loading. A device prepares its
// drawing for each new combination of states, textures and targets on first use (a software
// rasteriser compiles code for it), which would otherwise make the first frames of a section
// slow. Each scene is drawn at its first frame, then every picture as a layer in each of the ways
// layers are drawn, and a fade, into an off-screen target of the back buffer's format and size;
// what the draw changes in the scenes (lens-flare fades) and pictures (their corners) is put back,
// and the screen is not touched.

class Demo;

void drawShowUnseen(Demo& demo);
