// The game's picture, number and text drawing (see blit.h).
#include "game/blit.h"

#include <array>

#include "display/nxn.h"
#include "display/texmem.h"
#include "framework/coin.h"
#include "framework/gamehooks.h"
#include "game/credits.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/rooms.h"

// Draws numbers and text character by character: a character's offset is added to its font's first
// frame, and two small tables give the step in x and the CLUT. The credit counts and the star
// tally are laid out with BlitNum, the credits pages with BlitGFX. Drawing the pages also drives
// them: blitCreditScreens moves curScrollPos and, at maxScrollPos, steps CreditsState and calls
// initCreditScreen, so the scroll speed follows the number of calls.
uint8_t blitCreds = 0;

namespace {

struct ColourCode {
  uint32_t code;
  ClutId clut;
};
constexpr std::array<ColourCode, 4> kColourCodes{{
    {0x003F, GREEN_CLUT},
    {0x07C1, BLUE_CLUT},
    {0xF801, RED_CLUT},
    {0xF83F, YELLOW_CLUT},
}};

struct FontAdvance {
  int firstFrame;
  int num, string;
};
// The same font can step differently for numbers and text: from frame 258 a digit moves x by 24 in
// BlitNum but by 8 in BlitString. Unlisted fonts, such as the one at 48, use kOtherAdvance.
constexpr std::array<FontAdvance, 7> kFontAdvances{{
    {258, 24, 8},
    {268, 24, 8},
    {278, 24, 8},
    {14, 12, 12},
    {25, 12, 12},
    {36, 12, 12},
    {136, 8, 16},
}};
constexpr int kOtherAdvance = 8;

// The letters-only font: 'A' is its first frame.
constexpr int kLetterFont = 136;

// Powers of ten that fit 32 bits: a position beyond them always holds 0.
constexpr std::array<uint32_t, 10> kPowersOfTen{1u,      10u,      100u,      1000u,      10000u,
                                                100000u, 1000000u, 10000000u, 100000000u, 1000000000u};

// One character of a font: frame `frame` of the main bank at (x, y),
// through `clut` when it is one. A frame outside the bank draws nothing.
void BlitChar(Viewport* vp, int x, int y, int frame, int clut) {
  if (frame < 0 || frame >= kGfxFrames) return;
  if (clut != 0)
    PlotNxNSprFrameCLUT(vp, gfx_frames[frame], int16_t(x), int16_t(y), 0, 0, int16_t(clut));
  else
    PlotNxNSprFrame(vp, gfx_frames[frame], int16_t(x), int16_t(y), 0, 0, 0);
}

}  // namespace

// A code must match a row exactly. The 10 of BlitCredits and the uint32_t(-1) of BlitStarTally
// match none, so those digits keep the font's own colours.
int BlitColourClut(uint32_t colour) {
  for (const ColourCode& c : kColourCodes)
    if (c.code == colour) return c.clut;
  return 0;
}

int BlitNumAdvance(int firstFrame) {
  for (const FontAdvance& a : kFontAdvances)
    if (a.firstFrame == firstFrame) return a.num;
  return kOtherAdvance;
}

int BlitStringAdvance(int firstFrame) {
  for (const FontAdvance& a : kFontAdvances)
    if (a.firstFrame == firstFrame) return a.string;
  return kOtherAdvance;
}

void BlitGFX(Viewport* vp, int, int16_t x, int16_t y, const NxNFrame* frame, int, int, int, int flags) {
  PlotNxNSprFrame(vp, frame, x, y, 0, 0, flags & 1);
}

int BlitNum(Viewport* vp, int, int x, int y, uint32_t value, int digits, int flags, int firstFrame,
            uint32_t colour) {
  const int advance = BlitNumAdvance(firstFrame);
  const int clut = BlitColourClut(colour);
  bool drawn = false;
  // With value 305, digits 4, flags 0 and an advance of 8, the leading zero is skipped and 3, 0, 5
  // are drawn, returning x + 24; flag 0x01 makes that x + 32. Value 12345 with 3 digits shows 345.
  for (int power = digits - 1; power >= 0; --power) {
    const uint32_t d = power < int(kPowersOfTen.size()) ? value / kPowersOfTen[size_t(power)] % 10 : 0;
    // Once drawn is set, zeros inside the number are kept; the power != 0 test makes value 0 show
    // a single 0.
    if (!drawn && d == 0 && !(flags & 0x02) && power != 0) {
      if (flags & 0x01) x += advance;
      continue;
    }
    drawn = true;
    BlitChar(vp, x, y, firstFrame + int(d), clut);
    x += advance;
  }
  return x;
}

void BlitString(Viewport* vp, int, int x, int y, const char* text, int firstFrame, uint32_t colour) {
  if (text == nullptr) return;
  const int advance = BlitStringAdvance(firstFrame);
  const int clut = BlitColourClut(colour);
  for (; *text != '\0'; ++text) {
    const char c = *text;
    if (c >= '0' && c <= '9')
      BlitChar(vp, x, y, firstFrame + (c - '0'), clut);
    else if (c >= 'A' && c <= 'Z')
      BlitChar(vp, x, y, firstFrame + (c - 'A') + (firstFrame == kLetterFont ? 0 : 10), clut);
    x += advance;
  }
}

void BlitCredits(Viewport* vp) {
  // Either side of the credits label, from its size (frame 46).
  const FrameDef& label = gfx_frame_def[46];
  const int y = 240 - label.height / 2;
  // The left count starts at the label's left edge; the right one is right-aligned in two 8-pixel
  // places that end at its right edge. A label 100 wide puts them at 110 and 194.
  BlitNum(vp, 160, (320 - label.width) / 2, y, cn_credits(0) >> 16, 2, 0, 48, 10);
  BlitNum(vp, 160, (320 + label.width) / 2 - 16, y, cn_credits(1) >> 16, 2, 1, 48, 10);
  blitCreds = 0;
}

void BlitStarTally(Viewport* vp) {
  // Three places of 24 pixels end the left number at x 140 and the right one starts at 180, so
  // both stay 20 pixels from the centre at 160.
  BlitNum(vp, 320, 68, 23, uint32_t(Starleftcount), 3, 1, 258, uint32_t(-1));
  BlitNum(vp, 320, 180, 23, uint32_t(Starrightcount), 3, 0, 268, uint32_t(-1));
}

void BlitCreditLogos(Viewport* vp) {
  switch (CreditsState) {
    case 1:
      BlitGFX(vp, 0, 0, 0, CreditFrames[3], 0, 0, -1, 0);
      BlitGFX(vp, 0, 94, 12, CreditFrames[2], 0, 0, -1, 0);
      break;
    case 3:
      BlitGFX(vp, 0, 0, 0, CreditFrames[11], 0, 0, -1, 0);
      BlitGFX(vp, 0, 108, 12, CreditFrames[10], 0, 0, -1, 0);
      break;
    case 5:
      BlitGFX(vp, 0, 0, 0, CreditFrames[9], 0, 0, -1, 0);
      BlitGFX(vp, 0, 94, 12, CreditFrames[8], 0, 0, -1, 0);
      break;
    default:
      break;
  }
}

void BlitCreditText(Viewport* vp, int16_t pos) {
  switch (CreditsState) {
    case 1:
      BlitGFX(vp, 0, 36, pos, CreditFrames[6], 0, 0, -1, 0);
      // This page's text is two pictures, the second 361 pixels lower; at the page's end of -688
      // the second is at -327.
      BlitGFX(vp, 0, 36, int16_t(pos + 361), CreditFrames[0], 0, 0, -1, 0);
      break;
    case 3:
      BlitGFX(vp, 0, 36, pos, CreditFrames[7], 0, 0, -1, 0);
      break;
    case 5:
      BlitGFX(vp, 0, 36, pos, CreditFrames[1], 0, 0, -1, 0);
      break;
    default:
      break;
  }
}

void blitCreditScreens(Viewport* vp) {
  const bool scrolling = GameState == GS_CREDITS;
  if (scrolling) --curScrollPos;
  const int16_t pos = int16_t(curScrollPos);
  // The page's two logos lie in front, then the window over the text, then
  // the scrolling text, and the backdrop behind all.
  BlitCreditLogos(vp);
  BlitGFX(vp, 0, 0, 0, CreditFrames[4], 0, 0, -1, 0);
  BlitCreditText(vp, pos);
  BlitGFX(vp, 0, 0, 0, CreditFrames[5], 0, 0, -1, 0);
  // Tested after drawing, so the last position is still shown. State 1 becomes 2 here and
  // initCreditScreen makes it 3 with the scroll back at 180; after the last page 5 becomes 6, then
  // -1.
  if (scrolling && curScrollPos <= maxScrollPos) {
    CreditsState += 1;
    initCreditScreen();
  }
}

int BlitWidth(int n) {
  constexpr std::array<int, 38> kWidths{4,   6,   8,   10,  12,  14,  16,  20,   24,   28,   32,   40,   48,
                                        56,  64,  80,  96,  112, 128, 160, 192,  224,  256,  320,  384,  448,
                                        512, 640, 768, 896, 1024, 1280, 1536, 1792, 2048, 2560, 3072, 3584};
  for (int w : kWidths)
    if (w == n) return n;
  if (n == 100 || n == 104) return 112;
  return 2;
}
