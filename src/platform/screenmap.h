// Where the emulated screen appears in a real window, and back: the one
// conversion between emulated screen pixels and the window's pixels. Pure
// arithmetic, so it is tested on its own.
//
// Three sizes meet: the emulated screen (the display mode, e.g. 320 x 240),
// the window in window units (mouse positions come in these) and the drawable
// in real pixels (larger than the window on a high-DPI display). The picture
// is scaled as large as fits the drawable with the screen's aspect kept,
// centred, with black bars left and right or above and below.
#pragma once

namespace plat {

struct ScreenMap {
  int screenWidth = 0, screenHeight = 0;      // emulated screen pixels
  int windowWidth = 0, windowHeight = 0;      // window units
  int drawableWidth = 0, drawableHeight = 0;  // real pixels
  // The picture in drawable pixels: empty when any size is not positive.
  int pictureX = 0, pictureY = 0, pictureWidth = 0, pictureHeight = 0;
};

ScreenMap MakeScreenMap(int screenWidth, int screenHeight, int windowWidth, int windowHeight, int drawableWidth,
                        int drawableHeight);

// The emulated screen pixel under window position (x, y), each pixel taken at
// its centre, clamped to the picture (a position over a bar gives the nearest
// edge pixel). (0, 0) for an empty map.
void WindowToScreen(const ScreenMap& map, int x, int y, int* screenX, int* screenY);

// The window position at the centre of emulated screen pixel (x, y), which is
// clamped to the screen first (for placing the real cursor).
void ScreenToWindow(const ScreenMap& map, int x, int y, int* windowX, int* windowY);

}  // namespace plat
