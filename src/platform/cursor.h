// The cursor over a stretched picture: which picture pixel lies under an
// emulated screen point when a picture is shown stretched over a rectangle
// of the emulated screen (as a stretching blit presents the game's picture in
// a window or a display mode). Built on the layer's one screen mapping
// (screenmap.h), so that aiming and presenting agree pixel for pixel.
#pragma once

#include "platform/win32.h"

// `point` (emulated screen pixels) becomes the pixel of a picture of
// width x height pixels shown over `shown`: each pixel taken at its centre,
// clamped to the picture, so a point outside `shown` gives the nearest edge
// pixel. One for one when `shown` has the picture's size. FALSE, and the
// point untouched, when `shown` or the picture is empty.
BOOL ScreenToPicture(const RECT* shown, int width, int height, POINT* point);
