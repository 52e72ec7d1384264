// The bitmap font of the sample data: every digit and letter has a glyph of
// its own, text widths and scaled drawing, lower case and unknown
// characters, and outlined text.
#include "tools/font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::vector<bool> Cells(char c) {
  std::vector<bool> cells;
  for (int row = 0; row < tools::kGlyphHeight; ++row)
    for (int col = 0; col < tools::kGlyphWidth; ++col) cells.push_back(tools::GlyphInk(c, col, row));
  return cells;
}

TEST(Font, EveryDigitAndLetterHasAGlyphOfItsOwn) {
  const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,:;!?-+=*/()<>#%&'\"_";
  std::set<std::vector<bool>> seen;
  for (char c : chars) {
    EXPECT_TRUE(tools::FontHasGlyph(c)) << c;
    std::vector<bool> cells = Cells(c);
    int inked = 0;
    for (bool b : cells) inked += b;
    EXPECT_GT(inked, 0) << c;
    EXPECT_TRUE(seen.insert(cells).second) << c << " looks like another character";
  }
  // A few glyphs by hand: the bar of the T, the foot of the L, the stem of the 1.
  for (int col = 0; col < 5; ++col) EXPECT_TRUE(tools::GlyphInk('T', col, 0));
  for (int col = 0; col < 5; ++col) EXPECT_TRUE(tools::GlyphInk('L', col, 6));
  for (int row = 0; row < 7; ++row) EXPECT_TRUE(tools::GlyphInk('1', 2, row));
  EXPECT_FALSE(tools::GlyphInk('1', 0, 0));
  EXPECT_FALSE(tools::GlyphInk('T', 5, 0));  // outside the cell
}

TEST(Font, LowerCaseIsUpperCaseAndUnknownCharactersAreQuestionMarks) {
  EXPECT_EQ(Cells('q'), Cells('Q'));
  EXPECT_FALSE(tools::FontHasGlyph('~'));
  EXPECT_EQ(Cells('~'), Cells('?'));
  EXPECT_EQ(Cells('\xE9'), Cells('?'));
  EXPECT_EQ(Cells(' '), std::vector<bool>(35, false));
}

TEST(Font, TextIsSixPixelsAGlyphWithoutSpacingAfterTheLast) {
  EXPECT_EQ(tools::TextWidth("", 3), 0);
  EXPECT_EQ(tools::TextWidth("A", 1), 5);
  EXPECT_EQ(tools::TextWidth("AB", 2), 22);
  EXPECT_EQ(tools::TextWidth("1M1S", 2), 46);
  EXPECT_EQ(tools::CentredX(100, 54, "1M1S", 2), 104);
}

TEST(Font, DrawnTextScalesEveryCell) {
  tools::Canvas c = tools::MakeCanvas(30, 20, nullptr, 0);
  tools::DrawText(&c, 3, 2, "T", 2, 1);
  // The T has 5 + 6 inked cells, each 2 x 2 pixels.
  int inked = 0;
  for (uint16_t p : c.pixels) inked += p == 1;
  EXPECT_EQ(inked, 44);
  for (int x = 3; x < 13; ++x) EXPECT_EQ(tools::PixelAt(c, x, 2), 1) << x;
  EXPECT_EQ(tools::PixelAt(c, 7, 15), 1);  // the stem's foot: cell (2, 6)
  EXPECT_EQ(tools::PixelAt(c, 7, 16), 0);
  EXPECT_EQ(tools::PixelAt(c, 13, 2), 0);

  tools::Canvas two = tools::MakeCanvas(20, 10, nullptr, 0);
  tools::DrawText(&two, 0, 0, "IT", 1, 1);
  EXPECT_EQ(tools::PixelAt(two, 6, 0), 1);  // the second glyph starts six pixels on
  EXPECT_EQ(tools::PixelAt(two, 5, 0), 0);
}

TEST(Font, AnOutlineSurroundsTheInk) {
  tools::Canvas c = tools::MakeCanvas(9, 11, nullptr, 0);
  tools::DrawTextOutlined(&c, 2, 2, ".", 1, 1, 2);
  // The full stop is the 2 x 2 cells (1..2, 5..6): ink at (3..4, 7..8),
  // outline one pixel around it.
  EXPECT_EQ(tools::PixelAt(c, 3, 7), 1);
  EXPECT_EQ(tools::PixelAt(c, 4, 8), 1);
  EXPECT_EQ(tools::PixelAt(c, 2, 6), 2);
  EXPECT_EQ(tools::PixelAt(c, 5, 9), 2);
  EXPECT_EQ(tools::PixelAt(c, 6, 9), 0);
}

}  // namespace
