// The sample disc's bonus-room backgrounds (rooms.h). Each picture is drawn
// in palette indices on a 320 x 240 canvas: a cube of six levels of red,
// green and blue (index 36 r + 6 g + b), every colour opaque; the texture
// picture and the FRM picture are the same pixels. The star room's palette
// makes index 33, the texel a shot leaves, black, and its scene shows the
// two stars that the room counts.
#include "tools/disc/rooms.h"

#include <string>

#include "tools/canvas.h"
#include "tools/font.h"
#include "tools/frmwriter.h"
#include "tools/vmcwriter.h"
#include "tools/vmpwriter.h"

namespace disc {

const std::vector<const char*> kRoomBackgrounds = {"BG_SUB",   "BG_HEAD",  "BG_STAR",  "BG_CARD",
                                                   "BG_DUCK2", "BG_CRACE", "BG_HRACE", "BG_CLOWN",
                                                   "BG_LEDGE", "BG_COMPU", "BG_BOARD", "BG_ROCK"};

namespace {

using tools::Canvas;
using tools::Rgb;

constexpr int kWidth = 320, kHeight = 240;
// Texture pages 24 and 25 in the word view, and the background's CLUT id.
constexpr int kWordColumn = 1024, kWordRow = 256;
constexpr int16_t kBackgroundClut = 0x6200;
constexpr int kColours = 256;

int Level6(int v) { return (v * 5 + 127) / 255; }
uint16_t Ix(Rgb c) { return uint16_t(36 * Level6(c.r) + 6 * Level6(c.g) + Level6(c.b)); }

std::vector<uint16_t> Palette() {
  std::vector<uint16_t> colours(kColours, tools::RgbFramePixel(Rgb{}));
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        colours[size_t(36 * r + 6 * g + b)] =
            tools::RgbFramePixel(Rgb{uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b)});
  return colours;
}

// The star room's palette: the cube, with index 33 (0, 255, 153 in the
// cube, which the scene does not use) black, the colour of a hole.
constexpr const char kStarBackground[] = "BG_STAR";
constexpr uint16_t kHoleIndex = 33;

std::vector<uint16_t> StarPalette() {
  std::vector<uint16_t> colours = Palette();
  colours[kHoleIndex] = tools::RgbFramePixel(Rgb{});
  return colours;
}

// An eight-pointed star centred on (cx, cy): a square of 29 x 29 pixels in
// the second colour under a diamond of radius 20 in the first, with a point
// one pixel long beyond each tip of the diamond (and a second pixel on the
// top point when `longTop` is set). Both colours count as star pixels in the
// room: red 16 or more, green 6 or less, blue 12 or less of 31.
// Square 841 + diamond 841 - their overlap (841 less 4 corners of 36)
// 697 = 985, + 4 points = 989 pixels (990 with the longer top).
void DrawStar(Canvas* c, int cx, int cy, bool longTop) {
  const uint16_t red = Ix(Rgb{255, 0, 0}), rose = Ix(Rgb{204, 51, 102});
  tools::FillRect(c, cx - 14, cy - 14, 29, 29, rose);
  for (int dy = -20; dy <= 20; ++dy) {
    const int half = 20 - (dy < 0 ? -dy : dy);
    tools::FillRect(c, cx - half, cy + dy, 2 * half + 1, 1, red);
  }
  tools::SetPixel(c, cx - 21, cy, red);
  tools::SetPixel(c, cx + 21, cy, red);
  tools::SetPixel(c, cx, cy - 21, red);
  tools::SetPixel(c, cx, cy + 21, red);
  if (longTop) tools::SetPixel(c, cx, cy - 22, red);
}

// The star room's two stars, one in the middle of each area the room
// counts (44..104 and 212..272 across, 99..155 down), over the sky: 989
// pixels on the left, 990 on the right.
void DrawStars(Canvas* c) {
  DrawStar(c, 74, 127, false);
  DrawStar(c, 242, 127, true);
}

// Sky over ground, a band of wall and the room's name at the top.
Canvas Scene(size_t k, const char* base) {
  static constexpr Rgb kSky[] = {{0, 51, 153}, {51, 0, 102}, {0, 0, 51}, {0, 102, 51}};
  static constexpr Rgb kGround[] = {{0, 102, 153}, {102, 51, 0}, {51, 51, 51}, {0, 51, 0}};
  Canvas c = tools::MakeCanvas(kWidth, kHeight, nullptr, Ix(kSky[k % 4]));
  tools::FillRect(&c, 0, 160, kWidth, 80, Ix(kGround[(k / 4) % 4]));
  tools::FillRect(&c, 0, 150, kWidth, 10, Ix(Rgb{153, 153, 102}));
  for (int x = 0; x < kWidth; x += 40) tools::FillRect(&c, x, 150, 2, 10, Ix(Rgb{102, 102, 51}));
  const std::string name = std::string(base).substr(3);  // after "BG_"
  const int x = tools::CentredX(0, kWidth, name, 1);
  tools::DrawText(&c, x + 1, 225, name, 1, Ix(Rgb{0, 0, 0}));
  tools::DrawText(&c, x, 224, name, 1, Ix(Rgb{255, 255, 255}));
  return c;
}

}  // namespace

bool WriteRoomBackgrounds(const DiscTree& tree) {
  const std::vector<uint16_t> cube = Palette(), star = StarPalette();
  for (size_t k = 0; k < kRoomBackgrounds.size(); ++k) {
    const bool starRoom = std::string(kRoomBackgrounds[k]) == kStarBackground;
    const std::vector<uint16_t>& palette = starRoom ? star : cube;
    tools::VmpClut clut;
    clut.id = kBackgroundClut;
    clut.colours = palette;
    const tools::Bytes vmp = tools::WriteVmp({clut});
    Canvas picture = Scene(k, kRoomBackgrounds[k]);
    if (starRoom) DrawStars(&picture);
    tools::Bytes texels(picture.pixels.size());
    std::vector<uint16_t> pixels(picture.pixels.size());
    for (size_t i = 0; i < texels.size(); ++i) {
      texels[i] = uint8_t(picture.pixels[i]);
      pixels[i] = palette[picture.pixels[i] % kColours];
    }
    const std::string base = std::string(kGfxFolder) + "/" + kRoomBackgrounds[k];
    if (!WriteDiscFile(tree, base + ".VMC",
                       tools::WriteVmc(tools::VmcBlocksFromTexels(kWordColumn, kWordRow, kWidth, kHeight, texels))) ||
        !WriteDiscFile(tree, base + ".VMP", vmp) || !WriteDiscFile(tree, base + ".FRM", tools::WriteFrm(pixels)))
      return false;
  }
  return true;
}

}  // namespace disc
