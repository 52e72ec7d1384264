// The conversion between emulated screen pixels and a real window's pixels
// (screenmap.h): letterboxing, scaling and high-DPI drawables.
#include "platform/screenmap.h"

#include <algorithm>
#include <cstdint>

namespace plat {

ScreenMap MakeScreenMap(int screenWidth, int screenHeight, int windowWidth, int windowHeight, int drawableWidth,
                        int drawableHeight) {
  ScreenMap m{screenWidth, screenHeight, windowWidth, windowHeight, drawableWidth, drawableHeight, 0, 0, 0, 0};
  // A size of zero or less leaves the picture rectangle all zero, which both conversions test for
  // before they divide by any size.
  if (screenWidth <= 0 || screenHeight <= 0 || windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 ||
      drawableHeight <= 0) {
    return m;
  }
  // Width-bound when the drawable is relatively narrower than the screen.
  int64_t sw = screenWidth, sh = screenHeight, dw = drawableWidth, dh = drawableHeight;
  // Cross-multiplying compares the two aspect ratios without rounding. A 320 x 240 screen in a
  // 1920 x 1080 drawable gives 460800 against 345600, so the height binds: the picture is 1440 x
  // 1080 with bars 240 wide.
  if (dw * sh <= dh * sw) {
    m.pictureWidth = drawableWidth;
    // An extreme shape could round the height down to 0, which would read as an empty map, so at
    // least 1 is kept.
    m.pictureHeight = int(std::max<int64_t>(1, dw * sh / sw));
  } else {
    m.pictureHeight = drawableHeight;
    m.pictureWidth = int(std::max<int64_t>(1, dh * sw / sh));
  }
  m.pictureX = (drawableWidth - m.pictureWidth) / 2;
  m.pictureY = (drawableHeight - m.pictureHeight) / 2;
  return m;
}

void WindowToScreen(const ScreenMap& map, int x, int y, int* screenX, int* screenY) {
  int sx = 0, sy = 0;
  if (map.pictureWidth > 0 && map.pictureHeight > 0) {
    // The drawable pixel under the window unit's centre, then the screen
    // pixel under that pixel's centre.
    int64_t dx = (2 * int64_t(x) + 1) * map.drawableWidth / (2 * int64_t(map.windowWidth));
    int64_t dy = (2 * int64_t(y) + 1) * map.drawableHeight / (2 * int64_t(map.windowHeight));
    dx = std::clamp<int64_t>(dx - map.pictureX, 0, map.pictureWidth - 1);
    dy = std::clamp<int64_t>(dy - map.pictureY, 0, map.pictureHeight - 1);
    // The clamp above keeps dx at most pictureWidth - 1, so the result stays below screenWidth.
    sx = int((2 * dx + 1) * map.screenWidth / (2 * int64_t(map.pictureWidth)));
    sy = int((2 * dy + 1) * map.screenHeight / (2 * int64_t(map.pictureHeight)));
  }
  if (screenX) *screenX = sx;
  if (screenY) *screenY = sy;
}

void ScreenToWindow(const ScreenMap& map, int x, int y, int* windowX, int* windowY) {
  int wx = 0, wy = 0;
  if (map.pictureWidth > 0 && map.pictureHeight > 0) {
    int64_t sx = std::clamp(x, 0, map.screenWidth - 1), sy = std::clamp(y, 0, map.screenHeight - 1);
    int64_t dx = map.pictureX + (2 * sx + 1) * map.pictureWidth / (2 * int64_t(map.screenWidth));
    int64_t dy = map.pictureY + (2 * sy + 1) * map.pictureHeight / (2 * int64_t(map.screenHeight));
    // With a 960 x 540 window over a 1920 x 1080 drawable, column 0 of a 320 x 240 screen has its
    // centre at drawable column 242, which is window column 121.
    wx = int(dx * map.windowWidth / map.drawableWidth);
    wy = int(dy * map.windowHeight / map.drawableHeight);
  }
  if (windowX) *windowX = wx;
  if (windowY) *windowY = wy;
}

}  // namespace plat
