#pragma once
// Drawing one frame of a scene onto the current render target.

class Scene;

// Clears the target to the fog colour, moves every item to the frame (wrapped at the scene's last
// frame), transforms and projects every object and draws the five object groups with their render
// states. Stores the frame, unwrapped, as the scene's current frame. Runs inside the device's
// scene; leaves fog and blending off and depth writes on.
void renderSceneFrame(Scene& scene, double frame);

// Hands the scene's flare size and slow-flares flag to its lens flares, as every draw of the scene
// does while it draws them; a flare's transform uses what the last draw handed it.
void handFlareSettings(Scene& scene);

// Moves the scene's camera and lens flares to the frame and transforms and projects the flares, as
// a draw of the scene does before it draws anything, but draws nothing: enough to learn where each
// flare stands and whether its draw would ask the device about it. Other items stay where they are.
void placeFlares(Scene& scene, double frame);
