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
