// The sample disc's score pictures (scores.h). Each is drawn in palette
// indices on a 320 x 240 canvas: a cube of six levels of red, green and
// blue (index 36 r + 6 g + b), every colour opaque, so the picture covers
// the whole screen behind the game's text.
#include "tools/disc/scores.h"

#include <string>
#include <vector>

#include "game/initials.h"
#include "tools/canvas.h"
#include "tools/font.h"
#include "tools/frmwriter.h"
#include "tools/vmcwriter.h"
#include "tools/vmpwriter.h"

namespace disc {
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
        colours[size_t(36 * r + 6 * g + b)] = tools::RgbFramePixel(Rgb{uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b)});
  return colours;
}

constexpr Rgb kNight{0, 0, 51}, kPanel{0, 51, 102}, kEdge{102, 153, 204};
constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kGold{255, 204, 0};
constexpr Rgb kPlayerInk[2] = {{255, 255, 0}, {0, 102, 255}};

Canvas Blank() { return tools::MakeCanvas(kWidth, kHeight, nullptr, Ix(kNight)); }

// Text centred on [x0, x0 + w) at y, with a shadow one pixel down and right.
void Centred(Canvas* c, int x0, int w, int y, const std::string& text, int scale, Rgb ink) {
  const int x = tools::CentredX(x0, w, text, scale);
  tools::DrawText(c, x + 1, y + 1, text, scale, Ix(kBlack));
  tools::DrawText(c, x, y, text, scale, Ix(ink));
}

// ---- the letter grid

// The span [from, to) of column c and row r, as the game's cell finder
// divides the screen; the outer columns and rows as wide as their centres
// make them.
int ColumnFrom(int c) { return c == 0 ? 2 * kHSColumnX[0] - kHSColumnFrom[0] : kHSColumnFrom[c - 1]; }
int ColumnTo(int c) {
  return c == kHSColumns - 1 ? 2 * kHSColumnX[c] - kHSColumnFrom[c - 1] : kHSColumnFrom[c];
}
int RowFrom(int r) { return r == 0 ? 2 * kHSRowY[0] - kHSRowBelow[0] : kHSRowBelow[r - 1]; }
int RowTo(int r) { return r == kHSRows - 1 ? 2 * kHSRowY[r] - kHSRowBelow[r - 1] : kHSRowBelow[r]; }

// One cell (or the two END cells together) with its label.
void Cell(Canvas* c, int firstColumn, int lastColumn, int row, const std::string& label, int scale) {
  const int x0 = ColumnFrom(firstColumn), x1 = ColumnTo(lastColumn);
  const int y0 = RowFrom(row), y1 = RowTo(row);
  tools::FillRect(c, x0 + 1, y0 + 1, x1 - x0 - 2, y1 - y0 - 2, Ix(kPanel));
  tools::FrameRect(c, x0 + 1, y0 + 1, x1 - x0 - 2, y1 - y0 - 2, 1, Ix(kEdge));
  const int h = tools::kGlyphHeight * scale;
  Centred(c, x0, x1 - x0, (y0 + y1 - h) / 2, label, scale, kWhite);
}

Canvas EntryPicture() {
  Canvas c = Blank();
  Centred(&c, 0, kWidth, 30, "ENTER YOUR INITIALS", 1, kGold);
  // Beside each player's score (7 digits of 8 pixels at y 14: the left one
  // ends at x 144, the right one starts at x 176).
  tools::DrawText(&c, 36, 14, "PLAYER 1", 1, Ix(kPlayerInk[0]));
  tools::DrawText(&c, 238, 14, "PLAYER 2", 1, Ix(kPlayerInk[1]));
  for (int cell = 0; cell < HSCELL_END; ++cell) {
    const int column = cell % kHSColumns, row = cell / kHSColumns;
    std::string label;
    int scale = 2;
    if (cell < 26) {
      label = std::string(1, char('A' + cell));
    } else if (cell == 26) {
      label = ".";  // the initials font's two further glyphs
    } else if (cell == 27) {
      label = "-";
    } else {
      label = cell == HSCELL_BLANK ? "SPC" : "DEL";
      scale = 1;
    }
    Cell(&c, column, column, row, label, scale);
  }
  Cell(&c, HSCELL_END % kHSColumns, kHSColumns - 1, HSCELL_END / kHSColumns, "END", 2);
  // Over the count-down (2 digits of 12 pixels at (148, 196)).
  Centred(&c, 148, 24, 184, "TIME", 1, kGold);
  return c;
}

// ---- the score pages

Canvas PagePicture(const std::string& title, const std::string& subtitle) {
  Canvas c = Blank();
  Centred(&c, 0, kWidth, 6, title, 3, kGold);
  Centred(&c, 0, kWidth, 31, subtitle, 1, kWhite);
  // A band behind each of the five rows the game draws from y 48, 38 apart.
  for (int k = 0; k < 5; ++k) {
    const int y = 48 + 38 * k;
    tools::FillRect(&c, 40, y - 5, 240, 28, Ix(kPanel));
    tools::FrameRect(&c, 40, y - 5, 240, 28, 1, Ix(kEdge));
  }
  return c;
}

bool WriteStill(const DiscTree& tree, const std::string& name, const Canvas& picture) {
  tools::Bytes texels(picture.pixels.size());
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(picture.pixels[i]);
  tools::VmpClut clut;
  clut.id = kBackgroundClut;
  clut.colours = Palette();
  const std::string base = std::string(kGfxFolder) + "/" + name;
  return WriteDiscFile(tree, base + ".VMC",
                       tools::WriteVmc(tools::VmcBlocksFromTexels(kWordColumn, kWordRow, kWidth, kHeight, texels))) &&
         WriteDiscFile(tree, base + ".VMP", tools::WriteVmp({clut}));
}

bool WriteFrame(const DiscTree& tree, const std::string& name, const Canvas& picture) {
  const std::vector<uint16_t> palette = Palette();
  std::vector<uint16_t> pixels(picture.pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = palette[picture.pixels[i] % kColours];
  return WriteDiscFile(tree, std::string(kGfxFolder) + "/" + name + ".FRM", tools::WriteFrm(pixels));
}

}  // namespace

bool WriteScorePictures(const DiscTree& tree) {
  const Canvas hs1 = PagePicture("HIGH SCORES", "RANKS 1 TO 5");
  return WriteStill(tree, "HSENTRY", EntryPicture()) && WriteStill(tree, "HS1", hs1) &&
         WriteFrame(tree, "HS1", hs1) &&
         WriteStill(tree, "HS2", PagePicture("HIGH SCORES", "RANKS 6 TO 10")) &&
         WriteStill(tree, "TOURN", PagePicture("TOURNAMENT", "ONE PLAYER - NO CONTINUES"));
}

}  // namespace disc
