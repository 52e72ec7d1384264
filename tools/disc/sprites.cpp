// The figures' pictures (sprites.h). Palette indices: 1 outline, 2 skin,
// 3 main colour, 4 second colour, 5 metal, 6 highlight, 7 shadow.
#include "tools/disc/sprites.h"

namespace disc {
namespace {

using tools::Rgb;

// Index 0, unnamed here, is the untouched background, which targets.cpp turns into the see-through
// pixel. Further indices must stay below 15, because BrokenSprite paints its cracks with 15.
enum : uint16_t { INK = 1, SKIN = 2, MAIN = 3, SECOND = 4, METAL = 5, LIGHT = 6, SHADE = 7 };

// Colours that the variant picks from.
constexpr Rgb kMains[] = {{176, 40, 32}, {40, 96, 176}, {48, 136, 64}, {160, 120, 32}, {120, 56, 144}, {200, 96, 24}};
constexpr Rgb kSeconds[] = {{56, 48, 40}, {32, 40, 72}, {88, 72, 56}, {40, 64, 40}};

// The canvas starts as index 0 throughout. A kind with fixed colours must set them after this
// call, which fills all seven named entries.
Sprite Blank(int w, int h, uint32_t variant) {
  Sprite s;
  s.image = tools::MakeCanvas(w, h, nullptr, 0);
  s.palette[INK] = {16, 16, 20};
  s.palette[SKIN] = {232, 184, 144};
  // The pair of main and second colour repeats every 12 variants: 7 gives kMains[1] with
  // kSeconds[3], and so does 19. Each divisor has to match its table's length.
  s.palette[MAIN] = kMains[variant % 6];
  s.palette[SECOND] = kSeconds[variant % 4];
  s.palette[METAL] = {150, 156, 168};
  s.palette[LIGHT] = {248, 240, 208};
  s.palette[SHADE] = {72, 64, 56};
  return s;
}

// The coordinates are fixed for a 24 x 48 canvas, and later shapes cover earlier ones, so the
// order of the calls is part of the picture.
void Person(Sprite* s, bool armed) {
  tools::Canvas* c = &s->image;
  // Legs and shoes.
  tools::FillRect(c, 7, 30, 4, 16, SECOND);
  tools::FillRect(c, 13, 30, 4, 16, SECOND);
  tools::FillRect(c, 6, 45, 5, 3, INK);
  tools::FillRect(c, 13, 45, 5, 3, INK);
  // Body, outlined.
  tools::FillRect(c, 5, 13, 14, 18, INK);
  // Inset by one pixel, so that the ink block beneath shows as an outline. The block's bottom row,
  // 30, also covers the top row of the legs.
  tools::FillRect(c, 6, 14, 12, 16, MAIN);
  tools::FillRect(c, 11, 14, 2, 16, SHADE);
  // Head.
  tools::FillCircle(c, 12, 7, 5, INK);
  tools::FillCircle(c, 12, 7, 4, SKIN);
  tools::FillRect(c, 10, 6, 1, 1, INK);
  tools::FillRect(c, 13, 6, 1, 1, INK);
  if (armed) {
    // Drawn over the finished head; the brim on row 4 leaves the eyes on row 6 showing.
    tools::FillRect(c, 7, 1, 10, 3, INK);  // hat
    tools::FillRect(c, 5, 4, 14, 1, INK);
    tools::FillRect(c, 18, 16, 4, 3, MAIN);  // arm forward
    // Covers part of the forward arm and ends at column 23, the canvas's last.
    tools::FillRect(c, 19, 15, 5, 3, METAL);  // the gun
    tools::FillRect(c, 19, 18, 2, 3, INK);
    tools::FillRect(c, 2, 15, 3, 12, MAIN);  // other arm down
  } else {
    tools::FillRect(c, 1, 2, 4, 14, MAIN);  // both arms up
    tools::FillRect(c, 19, 2, 4, 14, MAIN);
    tools::FillCircle(c, 2, 2, 2, SKIN);
    tools::FillCircle(c, 21, 2, 2, SKIN);
  }
}

}  // namespace

// The variant shows only where a kind keeps a colour that depends on it. Crates, ducks and stars
// look the same for every variant, bottles have two looks, and barrels, drones and balls have six.
Sprite MakeSprite(SpriteKind kind, uint32_t variant) {
  switch (kind) {
    case SPRITE_GUNMAN: {
      Sprite s = Blank(24, 48, variant);
      Person(&s, true);
      return s;
    }
    case SPRITE_BYSTANDER: {
      // The main colour is replaced below, so the added 1 shows only in the legs: variant 0 takes
      // kSeconds[1] where a gunman takes kSeconds[0].
      Sprite s = Blank(24, 48, variant + 1);
      s.palette[MAIN] = {240, 232, 240};  // light clothes mark the innocent
      Person(&s, false);
      return s;
    }
    case SPRITE_CRATE: {
      Sprite s = Blank(28, 28, variant);
      s.palette[MAIN] = {176, 128, 64};
      s.palette[SECOND] = {120, 84, 40};
      tools::FillRect(&s.image, 0, 0, 28, 28, INK);
      tools::FillRect(&s.image, 2, 2, 24, 24, MAIN);
      for (int i = 0; i < 24; ++i) {  // the cross braces
        tools::FillRect(&s.image, 2 + i, 2 + i, 2, 1, SECOND);
        tools::FillRect(&s.image, 24 - i, 2 + i, 2, 1, SECOND);
      }
      // Comes after the braces so that the frame runs unbroken over their ends.
      tools::FrameRect(&s.image, 2, 2, 24, 24, 2, SECOND);
      return s;
    }
    case SPRITE_BARREL: {
      Sprite s = Blank(20, 28, variant);
      tools::FillRect(&s.image, 0, 3, 20, 22, INK);
      tools::FillRect(&s.image, 1, 3, 18, 22, MAIN);
      tools::FillRect(&s.image, 1, 9, 18, 2, METAL);
      tools::FillRect(&s.image, 1, 18, 18, 2, METAL);
      tools::FillEllipse(&s.image, 10, 3, 9, 3, SHADE);
      tools::FillEllipse(&s.image, 10, 24, 9, 3, INK);
      // The highlight comes last, so it crosses both hoops and the lid.
      tools::FillRect(&s.image, 4, 5, 2, 18, LIGHT);
      return s;
    }
    case SPRITE_BOTTLE: {
      Sprite s = Blank(10, 24, variant);
      s.palette[MAIN] = variant % 2 ? Rgb{40, 140, 60} : Rgb{120, 72, 24};
      tools::FillRect(&s.image, 3, 0, 4, 9, INK);
      tools::FillRect(&s.image, 4, 1, 2, 8, MAIN);
      // Covers the neck's lowest row, 8, which leaves an ink line at the shoulder.
      tools::FillRect(&s.image, 0, 8, 10, 16, INK);
      tools::FillRect(&s.image, 1, 9, 8, 14, MAIN);
      tools::FillRect(&s.image, 2, 13, 6, 5, LIGHT);
      return s;
    }
    case SPRITE_DRONE: {
      Sprite s = Blank(32, 16, variant);
      tools::FillEllipse(&s.image, 16, 10, 9, 5, INK);
      tools::FillEllipse(&s.image, 16, 10, 8, 4, MAIN);
      tools::FillRect(&s.image, 0, 2, 12, 2, METAL);
      tools::FillRect(&s.image, 20, 2, 12, 2, METAL);
      tools::FillRect(&s.image, 5, 3, 2, 5, INK);
      tools::FillRect(&s.image, 25, 3, 2, 5, INK);
      tools::FillCircle(&s.image, 16, 10, 2, LIGHT);
      return s;
    }
    case SPRITE_DUCK: {
      Sprite s = Blank(24, 18, variant);
      s.palette[MAIN] = {236, 200, 40};
      s.palette[SECOND] = {232, 120, 24};
      tools::FillEllipse(&s.image, 10, 12, 9, 5, MAIN);
      tools::FillCircle(&s.image, 17, 5, 4, MAIN);
      tools::FillTriangle(&s.image, 20, 4, 23, 6, 20, 8, SECOND);
      tools::FillRect(&s.image, 17, 4, 1, 1, INK);
      tools::FillTriangle(&s.image, 4, 10, 12, 10, 8, 15, SECOND);
      return s;
    }
    case SPRITE_BALL: {
      Sprite s = Blank(16, 16, variant);
      tools::FillCircle(&s.image, 7, 7, 7, INK);
      tools::FillCircle(&s.image, 7, 7, 6, MAIN);
      tools::FillRect(&s.image, 1, 6, 13, 3, LIGHT);
      return s;
    }
    // Shares its branch with default, so a kind outside the list also yields a star.
    case SPRITE_STAR:
    default: {
      Sprite s = Blank(17, 17, variant);
      s.palette[MAIN] = {252, 220, 64};
      tools::FillTriangle(&s.image, 8, 0, 16, 12, 0, 12, MAIN);
      tools::FillTriangle(&s.image, 0, 4, 16, 4, 8, 16, MAIN);
      tools::FillCircle(&s.image, 8, 8, 2, LIGHT);
      return s;
    }
  }
}

}  // namespace disc
