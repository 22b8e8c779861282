#pragma once
// Picture layers: a Picture drawn as a flat rectangle over the frame, placed and sized in
// fractions of the screen (x of its width, y of its height, (0, 0) the top-left corner) and
// faded by an alpha from 0 to 1. The sequencer sets a picture's rectangle, turns it for any
// running rotations and draws it blended (showpic) or added (addpic), once per frame; text glyphs
// and the loading pass draw rectangles directly with drawPictureRect.
//
// Every draw is two textured triangles through the clipper into the picture's batch and one
// flush, and leaves the device's states as it found them at their defaults, except the blend
// factors and the stage's second alpha argument.

#include "layers/Picture.h"

// Stores the axis-aligned rectangle of centre (centreX, centreY) and size (width, height) as the
// picture's layer corners, in pixels of the picture's screen size.
void setLayerRectangle(Picture& picture, double centreX, double centreY, double width, double height);

// Turns the stored corners about the pivot (fractions of the screen) by an angle in degrees;
// a positive angle turns counter-clockwise on the screen.
void rotateLayer(Picture& picture, double pivotX, double pivotY, double degrees);

// Draws the stored corners over the frame: with alpha 1 the texture's own alpha blends it,
// below 1 that alpha is scaled by the vertex alpha.
void drawLayerBlended(Picture& picture, double alpha);

// Draws the stored corners added onto the frame, scaled by alpha; the texture's alpha is ignored.
void drawLayerAdded(Picture& picture, double alpha);

// As setLayerRectangle then drawLayerBlended, without touching the stored corners.
void drawPictureRect(Picture& picture, double centreX, double centreY, double width, double height, double alpha);

// The alpha override the clipper takes for an alpha from 0 to 1: vertices get 255 minus it.
// Alphas outside 0 to 1 count as their nearest end.
int32_t alphaOverrideFor(double alpha);

// Sets a picture's texture rectangle (left u, top v, right u, bottom v).
void setTextureRectangle(Picture& picture, double left, double top, double right, double bottom);
