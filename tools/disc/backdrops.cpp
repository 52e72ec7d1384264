// The scenes' still pictures and frame painters (backdrops.h).
#include "tools/disc/backdrops.h"

#include <algorithm>

#include "tools/disc/rng.h"
#include "tools/font.h"

namespace disc {
namespace {

using tools::Canvas;
using tools::Rgb;

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
constexpr Rgb kCaptionInk{255, 255, 255}, kCaptionOutline{16, 16, 24};

uint16_t Pen(const Canvas* c, Rgb colour) { return tools::Pen(*c, colour); }

// The caption, centred, as large as fits `width` up to `maxScale`.
void Caption(Canvas* c, const std::string& text, int y, int width, int maxScale) {
  // A text too wide even at scale 1 is still drawn at scale 1. `width` limits the scale alone; the
  // centring is on the whole picture.
  int scale = maxScale;
  while (scale > 1 && tools::TextWidth(text, scale) > width) --scale;
  tools::DrawTextOutlined(c, tools::CentredX(0, kMovieWidth, text, scale), y, text, scale, Pen(c, kCaptionInk),
                          Pen(c, kCaptionOutline), scale > 1 ? 2 : 1);
}

void Brick(Canvas* c, int top, int bottom, Rgb brick) {
  const uint16_t mortar = Pen(c, tools::Mix(brick, kBlack, 90));
  tools::FillRect(c, 0, top, kMovieWidth, bottom - top, Pen(c, brick));
  // Courses are 8 rows high, and odd ones shift their upright joints by 8 pixels, half a brick.
  // The joints of a last, cut-off course run past `bottom`, so whatever lies below the wall must
  // be painted afterwards.
  for (int y = top; y < bottom; y += 8) {
    tools::FillRect(c, 0, y, kMovieWidth, 1, mortar);
    for (int x = ((y - top) / 8) % 2 * 8; x < kMovieWidth; x += 16) tools::FillRect(c, x, y, 1, 8, mortar);
  }
}

}  // namespace

// The result depends on nothing but the seed, so the backdrop and the figures can each call this
// and agree on the openings. Changing the number or order of the random draws moves the doors and
// windows of every street.
StreetLayout MakeStreetLayout(uint32_t seed) {
  StreetLayout layout;
  Rng rng{seed * 2654435761u + 7};
  // Eight slots of 40 pixels along the wall: at least two doors and two
  // windows, the rest plain wall.
  int kinds[8] = {0, 0, 1, 1, 1, 2, 2, rng.Below(2)};
  // Shuffles from the last slot down, swapping each with one at or before it, so the counts of
  // each kind stay as they were.
  for (int i = 7; i > 0; --i) std::swap(kinds[i], kinds[rng.Below(i + 1)]);
  for (int slot = 0; slot < 8; ++slot) {
    const int x = slot * 40 + 4;
    // Kind 0 is a door, 1 a window and 2 plain wall. Slot 3 starts at x 124 and its opening is 32
    // wide, leaving 4 pixels free on both sides of the slot. Doors stand on groundTop: 145 + 60 =
    // 205.
    if (kinds[slot] == 0) layout.doors.push_back({x, layout.groundTop - 60, 32, 60});
    if (kinds[slot] == 1) layout.windows.push_back({x, layout.wallTop + 10, 32, 40});
  }
  return layout;
}

// Paints from back to front: sky, sun, far buildings, wall, openings, road, caption. Later steps
// cover the edges of earlier ones, so the order matters.
void StreetBackdrop(const Scene& scene, Canvas* c) {
  const StreetLayout layout = MakeStreetLayout(scene.seed);
  // A generator separate from the layout's, so changes to the random draws for the sun and the
  // buildings leave the doors and windows where they are.
  Rng rng{scene.seed * 40503u + 1};
  tools::FillGradient(c, 0, 0, kMovieWidth, layout.wallTop, scene.sky, tools::Mix(scene.sky, kWhite, 110));
  const int sunX = rng.Below(2) ? 40 : 280;
  tools::FillCircle(c, sunX, 44, 14, Pen(c, tools::Mix(scene.sky, Rgb{255, 244, 200}, 210)));
  // Far buildings with lit windows.
  const Rgb far = tools::Mix(scene.sky, kBlack, 150);
  // Buildings go left to right until the width is covered; the last may run over the edge, where
  // it is clipped. The inner loops try window places on a grid of 8 by 10 pixels and light about
  // one in three.
  for (int x = 0; x < kMovieWidth;) {
    const int w = rng.Between(24, 48), h = rng.Between(30, 80);
    tools::FillRect(c, x, layout.wallTop - h, w, h, Pen(c, tools::Mix(far, kBlack, rng.Below(60))));
    for (int wy = layout.wallTop - h + 6; wy < layout.wallTop - 6; wy += 10)
      for (int wx = x + 4; wx + 3 < x + w - 2; wx += 8)
        if (rng.Below(3) == 0) tools::FillRect(c, wx, wy, 3, 4, Pen(c, Rgb{236, 212, 120}));
    x += w + rng.Below(6);
  }
  // The wall is 85 rows high, so its last course starts at row 200 and its joints reach row 207.
  // The road painted below hides those extra rows.
  Brick(c, layout.wallTop, layout.groundTop, scene.accent);
  const uint16_t frame = Pen(c, tools::Mix(scene.accent, kWhite, 100));
  for (const Opening& d : layout.doors) {
    // The frame is 3 pixels wide at the top and sides but ends level with the door's foot, unlike
    // a window's, which goes all the way round.
    tools::FillRect(c, d.x - 3, d.y - 3, d.w + 6, d.h + 3, frame);
    tools::FillRect(c, d.x, d.y, d.w, d.h, Pen(c, tools::Mix(scene.accent, kBlack, 210)));
  }
  for (const Opening& w : layout.windows) {
    tools::FillRect(c, w.x - 3, w.y - 3, w.w + 6, w.h + 6, frame);
    tools::FillGradient(c, w.x, w.y, w.w, w.h, Rgb{24, 32, 56}, Rgb{48, 56, 80});
    tools::FillRect(c, w.x - 5, w.y + w.h + 3, w.w + 10, 3, Pen(c, tools::Mix(scene.accent, kWhite, 60)));
  }
  // The road: kerb, surface and its markings.
  tools::FillRect(c, 0, layout.groundTop, kMovieWidth, kMovieHeight - layout.groundTop, Pen(c, scene.ground));
  tools::FillRect(c, 0, layout.groundTop, kMovieWidth, 3, Pen(c, tools::Mix(scene.ground, kWhite, 120)));
  for (int x = 8; x < kMovieWidth; x += 40) tools::FillRect(c, x, 226, 20, 3, Pen(c, Rgb{224, 216, 160}));
  Caption(c, scene.caption, 42, 300, 2);
}

void RoomBackdrop(const Scene& scene, Canvas* c) {
  const uint16_t stripeA = Pen(c, scene.sky), stripeB = Pen(c, tools::Mix(scene.sky, scene.accent, 80));
  for (int x = 0; x < kMovieWidth; x += 16) tools::FillRect(c, x, 0, 16, 170, (x / 16) % 2 ? stripeB : stripeA);
  // Covers the last six rows of the wall stripes, just above the floor that starts at row 170.
  tools::FillRect(c, 0, 164, kMovieWidth, 6, Pen(c, scene.accent));
  const uint16_t tileA = Pen(c, scene.ground), tileB = Pen(c, tools::Mix(scene.ground, kBlack, 70));
  for (int y = 170, row = 0; y < kMovieHeight; y += 10, ++row)
    for (int x = 0, col = 0; x < kMovieWidth; x += 20, ++col) tools::FillRect(c, x, y, 20, 10, (row + col) % 2 ? tileB : tileA);
  // The room's name on a framed board.
  tools::FillRect(c, 30, 52, 260, 56, Pen(c, tools::Mix(scene.accent, kBlack, 120)));
  tools::FrameRect(c, 30, 52, 260, 56, 4, Pen(c, tools::Mix(scene.accent, kWhite, 120)));
  // 240 leaves the caption 10 pixels clear at either end of the 260-pixel board, inside its
  // 4-pixel frame.
  Caption(c, scene.caption, 70, 240, 3);
}

void CardBackdrop(const Scene& scene, Canvas* c) {
  tools::FillGradient(c, 0, 0, kMovieWidth, kMovieHeight, scene.sky, scene.accent);
  tools::FrameRect(c, 10, 40, kMovieWidth - 20, kMovieHeight - 50, 4, Pen(c, tools::Mix(scene.accent, kWhite, 140)));
  tools::FillRect(c, 24, 140, kMovieWidth - 48, 2, Pen(c, scene.ground));
  Caption(c, scene.caption, 100, 280, 5);
}

void MissionSelectBackdrop(const Scene& scene, Canvas* c) {
  tools::FillGradient(c, 0, 0, kMovieWidth, kMovieHeight, scene.sky, scene.accent);
  Caption(c, scene.caption, 48, 280, 2);
  constexpr Rgb kBoxes[3] = {{168, 48, 40}, {40, 120, 64}, {48, 72, 168}};
  for (int i = 0; i < 3; ++i) {
    // The boxes start at x 30, 125 and 220, with gaps of 25 pixels; the last ends at 290, as far
    // from the right edge as the first is from the left.
    const int x = 30 + 95 * i, y = 96;
    tools::FillRect(c, x, y, 70, 90, Pen(c, kBoxes[i]));
    tools::FrameRect(c, x, y, 70, 90, 3, Pen(c, kWhite));
    // The second element ends the string, so the box's number can be passed as text.
    const char digit[2] = {char('1' + i), 0};
    tools::DrawTextOutlined(c, tools::CentredX(x, 70, digit, 6), y + 24, digit, 6, Pen(c, kWhite),
                            Pen(c, kCaptionOutline), 2);
  }
}

void SeeThroughBackdrop(const Scene&, Canvas* c) { tools::Fill(c, tools::kMovieSeeThrough); }

// Closing counts frame + 1, so frame 0 already shows 160 * 1 / 15 = 10 pixels and frame 14 the
// full 160. Opening runs the same steps backwards: frame 30 gives 149 and frame 44 gives 0. Frames
// outside the movie give 0.
int DoorPanelWidth(int frame) {
  const int half = kMovieWidth / 2;
  if (frame < 0) return 0;
  if (frame < kDoorShutAt) return half * (frame + 1) / kDoorShutAt;
  if (frame < kDoorOpensAt) return half;
  if (frame < kDoorOpenAt) return half * (kDoorOpenAt - 1 - frame) / (kDoorOpenAt - kDoorOpensAt);
  return 0;
}

// Draws the two panels and leaves the columns between them untouched, so the canvas must already
// hold the backdrop.
void DoorPainter(const Scene& scene, int frame, Canvas* c) {
  const int w = DoorPanelWidth(frame), half = kMovieWidth / 2;
  if (w <= 0) return;
  // The shut door: a panel, its inner edge at the middle, and its mirror,
  // with the caption across the seam.
  Canvas shut = tools::MakeCanvas(kMovieWidth, kMovieHeight, tools::MovieFramePixel, Pen(c, scene.accent));
  const uint16_t rib = Pen(c, tools::Mix(scene.accent, kBlack, 90)), rivet = Pen(c, tools::Mix(scene.accent, kWhite, 150));
  const uint16_t hazardA = Pen(c, Rgb{236, 196, 32}), hazardB = Pen(c, Rgb{24, 24, 24});
  for (int y = 0; y < kMovieHeight; ++y) {
    const bool ribbed = (y + 30) % 50 < 6;
    for (int x = 0; x < half; ++x) {
      uint16_t p = ribbed ? rib : Pen(c, scene.accent);
      // The 14 columns next to the seam carry slanting stripes, since x + y is constant along a
      // diagonal. Writing each pixel to its mirror column as well makes the stripes meet in
      // chevrons.
      if (x >= half - 14) p = ((x + y) / 8) % 2 ? hazardA : hazardB;
      tools::SetPixel(&shut, x, y, p);
      tools::SetPixel(&shut, kMovieWidth - 1 - x, y, p);
    }
  }
  // Rivet rows start 12 rows below the top of each rib (ribs at 20, 70, ...; rivets at 32, 82,
  // ...). Stopping at half - 20 keeps them off the striped edge.
  for (int y = 32; y < kMovieHeight; y += 50)
    for (int x = 10; x < half - 20; x += 24) {
      tools::FillCircle(&shut, x, y, 2, rivet);
      tools::FillCircle(&shut, kMovieWidth - 1 - x, y, 2, rivet);
    }
  // Drawn last and on the shut door, so each panel carries its own half of the words as it slides.
  Caption(&shut, scene.caption, 150, 300, 4);
  // Each panel slid out by the part of it not yet shown.
  for (int y = 0; y < kMovieHeight; ++y)
    for (int x = 0; x < w; ++x) {
      // The inner edges lead. With w = 10, screen columns 0 to 9 show the door's columns 150 to
      // 159, and columns 310 to 319 show 160 to 169.
      tools::SetPixel(c, x, y, tools::PixelAt(shut, x + half - w, y));
      tools::SetPixel(c, kMovieWidth - 1 - x, y, tools::PixelAt(shut, kMovieWidth - 1 - x - half + w, y));
    }
}

}  // namespace disc
