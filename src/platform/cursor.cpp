// The cursor over a stretched picture (cursor.h).
#include "platform/cursor.h"

#include <cstdint>

#include "platform/screenmap.h"

BOOL ScreenToPicture(const RECT* shown, int width, int height, POINT* point) {
  if (!shown || !point || width <= 0 || height <= 0) return FALSE;
  int64_t w = int64_t(shown->right) - shown->left, h = int64_t(shown->bottom) - shown->top;
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return FALSE;
  // A blit stretches the picture over the whole rectangle, aspect or not:
  // the picture fills the "drawable" of the map.
  plat::ScreenMap map;
  map.screenWidth = width;
  map.screenHeight = height;
  map.windowWidth = map.drawableWidth = map.pictureWidth = int(w);
  map.windowHeight = map.drawableHeight = map.pictureHeight = int(h);
  int64_t x = int64_t(point->x) - shown->left, y = int64_t(point->y) - shown->top;
  // Far outside the rectangle the nearest edge pixel is the answer anyway.
  x = x < -1 ? -1 : (x > w ? w : x);
  y = y < -1 ? -1 : (y > h ? h : y);
  int px = 0, py = 0;
  plat::WindowToScreen(map, int(x), int(y), &px, &py);
  point->x = px;
  point->y = py;
  return TRUE;
}
