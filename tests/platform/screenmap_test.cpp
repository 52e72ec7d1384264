// The conversion between emulated screen pixels and real window pixels:
// letterboxing, scale, high-DPI drawables, and the mouse's way back.
#include "platform/screenmap.h"

#include <gtest/gtest.h>

namespace {

// Checks the mapping with tables worked out in advance and then by round trip. MakeScreenMap turns
// the screen, window and drawable sizes into a picture rectangle; WindowToScreen takes a window
// position to an emulated pixel and ScreenToWindow goes the other way. The rows of kMaps give the
// expected rectangles first, then serve by index as the maps for the mouse points and the round
// trip, so their order matters.
struct MapCase {
  const char* what;
  int screenW, screenH, windowW, windowH, drawableW, drawableH;
  int x, y, w, h;  // the picture in drawable pixels
};

// Worked by hand: the picture is as large as fits, 4:3 kept, centred.
constexpr MapCase kMaps[] = {
    {"wide window: bars left and right", 320, 240, 1280, 720, 1280, 720, 160, 0, 960, 720},
    {"exact fit", 640, 480, 800, 600, 800, 600, 0, 0, 800, 600},
    {"tall window: bars above and below", 320, 240, 1024, 1024, 1024, 1024, 0, 128, 1024, 768},
    {"high-DPI drawable twice the window", 320, 240, 640, 480, 1280, 960, 0, 0, 1280, 960},
    {"laptop panel", 640, 480, 1366, 768, 1366, 768, 171, 0, 1024, 768},
    {"fractional scale rounds down", 320, 240, 1001, 700, 1001, 700, 34, 0, 933, 700},
    {"smaller than the screen", 640, 480, 320, 200, 320, 200, 27, 0, 266, 200},
    {"no window", 320, 240, 0, 0, 0, 0, 0, 0, 0, 0},
    {"no screen", 0, 0, 800, 600, 800, 600, 0, 0, 0, 0},
};

// The tighter side sets the scale and divisions round down: at 1001 x 700 the height allows 700 *
// 320 / 240 = 933 across, which leaves (1001 - 933) / 2 = 34 on the left.
TEST(ScreenMap, PictureIsLetterboxedInEveryWindow) {
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.what);
    plat::ScreenMap m = plat::MakeScreenMap(c.screenW, c.screenH, c.windowW, c.windowH, c.drawableW, c.drawableH);
    EXPECT_EQ(m.pictureX, c.x);
    EXPECT_EQ(m.pictureY, c.y);
    EXPECT_EQ(m.pictureWidth, c.w);
    EXPECT_EQ(m.pictureHeight, c.h);
  }
}

struct PointCase {
  const char* what;
  int mapIndex;  // into kMaps
  int x, y;      // window position
  int sx, sy;    // emulated screen pixel
};

// Inserting or moving a row in kMaps shifts what mapIndex selects here. In map 4, x 683 lies 683 -
// 171 = 512 into the picture, and 512 * 640 / 1024 = 320.
constexpr PointCase kPoints[] = {
    {"picture's top left", 0, 160, 0, 0, 0},
    {"picture's bottom right", 0, 1119, 719, 319, 239},
    {"three drawable pixels in", 0, 163, 3, 1, 1},
    {"two drawable pixels in", 0, 162, 2, 0, 0},
    {"over the left bar", 0, 0, 360, 0, 120},
    {"over the right bar", 0, 1279, 0, 319, 0},
    {"outside the window", 0, -5, 5000, 0, 239},
    {"high-DPI: window unit 1 is drawable pixels 2 and 3", 3, 1, 1, 0, 0},
    {"high-DPI: window unit 2 is drawable pixels 4 and 5", 3, 2, 2, 1, 1},
    {"high-DPI: last unit", 3, 639, 479, 319, 239},
    {"laptop: left edge", 4, 171, 0, 0, 0},
    {"laptop: centre", 4, 683, 384, 320, 240},
    {"laptop: bottom right", 4, 1194, 767, 639, 479},
    {"laptop: right bar", 4, 1300, 100, 639, 62},
    {"empty map", 7, 10, 10, 0, 0},
};

TEST(ScreenMap, MousePositionsBecomeScreenPixelsClampedToThePicture) {
  for (const PointCase& c : kPoints) {
    SCOPED_TRACE(c.what);
    const MapCase& mc = kMaps[c.mapIndex];
    plat::ScreenMap m = plat::MakeScreenMap(mc.screenW, mc.screenH, mc.windowW, mc.windowH, mc.drawableW, mc.drawableH);
    // No case expects -1, so an output left unwritten fails, even for the empty map, which must
    // give 0, 0.
    int sx = -1, sy = -1;
    plat::WindowToScreen(m, c.x, c.y, &sx, &sy);
    EXPECT_EQ(sx, c.sx);
    EXPECT_EQ(sy, c.sy);
  }
}

TEST(ScreenMap, ScreenPixelsGoToTheirCentreInTheWindow) {
  plat::ScreenMap wide = plat::MakeScreenMap(320, 240, 1280, 720, 1280, 720);
  int x = 0, y = 0;
  // Each emulated pixel is 3 x 3 drawable pixels; its centre is the middle one.
  plat::ScreenToWindow(wide, 0, 0, &x, &y);
  EXPECT_EQ(x, 161);
  EXPECT_EQ(y, 1);
  plat::ScreenToWindow(wide, 319, 239, &x, &y);
  EXPECT_EQ(x, 1118);
  EXPECT_EQ(y, 718);
  plat::ScreenToWindow(wide, -10, 500, &x, &y);  // clamped to the screen first
  EXPECT_EQ(x, 161);
  EXPECT_EQ(y, 718);

  plat::ScreenMap dpi = plat::MakeScreenMap(320, 240, 640, 480, 1280, 960);
  plat::ScreenToWindow(dpi, 160, 120, &x, &y);  // drawable pixels 640..643, centre 642
  // Two drawable pixels make one window unit, so 642 halves to 321; likewise 120 * 4 + 2 = 482
  // halves to 241.
  EXPECT_EQ(x, 321);
  EXPECT_EQ(y, 241);
}

TEST(ScreenMap, EveryScreenPixelComesBackWhenThePictureIsScaledUp) {
  // Row 6 cannot join this list: its 640 screen columns share 266 window pixels, so they cannot
  // all come back. Rows 7 and 8 have an empty picture.
  for (int i : {0, 1, 2, 4, 5}) {
    const MapCase& mc = kMaps[i];
    SCOPED_TRACE(mc.what);
    plat::ScreenMap m = plat::MakeScreenMap(mc.screenW, mc.screenH, mc.windowW, mc.windowH, mc.drawableW, mc.drawableH);
    for (int sx = 0; sx < mc.screenW; ++sx) {
      int wx = 0, wy = 0, bx = -1, by = -1;
      // The row follows the diagonal, so one loop exercises both axes; at 320 x 240, sx 319 gives
      // row 239, the last.
      plat::ScreenToWindow(m, sx, sx * mc.screenH / mc.screenW, &wx, &wy);
      plat::WindowToScreen(m, wx, wy, &bx, &by);
      ASSERT_EQ(bx, sx);
      ASSERT_EQ(by, sx * mc.screenH / mc.screenW);
    }
  }
}

}  // namespace
