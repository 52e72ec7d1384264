// Initials entry and the score pages, both drawn at render time by the
// game's render callback. After a game in which a player placed a score,
// each such player shoots three initials on a grid of 32 cells (8 columns
// by 4 rows) of the "HSENTRY" picture within 30 seconds; the score pages
// show ranks 1-5 and 6-10 of the high scores and the tournament table.
// (HandleHighScore and DisplayHighScores are declared with the other screen
// layers in framework/gamehooks.h.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct Viewport;

// Cells of the letter grid, numbered row by row: 0..25 A..Z, 26 and 27 the
// font's two other glyphs, then these.
constexpr int HSCELL_BLANK = 28;
constexpr int HSCELL_DELETE = 29;
constexpr int HSCELL_END = 30;  // 31 ends too
constexpr int kHSCells = 32;

constexpr int kHSColumns = 8, kHSRows = 4;

// The grid's geometry (the sample disc draws its picture from it too): the
// centre x of each column and y of each row, the x from which each column
// but the first starts and the y below which each row but the last ends.
inline constexpr int16_t kHSColumnX[kHSColumns] = {63, 91, 118, 147, 173, 202, 229, 257};
inline constexpr int16_t kHSRowY[kHSRows] = {59, 90, 122, 153};
inline constexpr int kHSColumnFrom[kHSColumns - 1] = {76, 104, 132, 160, 188, 216, 244};
inline constexpr int kHSRowBelow[kHSRows - 1] = {74, 106, 138};

// The centre of each cell, where the player's cursor is placed.
struct HSCellCoord {
  int16_t x, y;
};
inline constexpr std::array<HSCellCoord, kHSCells> hscellcoord = [] {
  std::array<HSCellCoord, kHSCells> c{};
  for (int cell = 0; cell < kHSCells; ++cell)
    c[size_t(cell)] = {kHSColumnX[cell % kHSColumns], kHSRowY[cell / kHSColumns]};
  return c;
}();

// The initials font: glyph g is main-bank frame HS_GLYPH_FRAME + g (28 the
// blank glyph), 16 x 18 pixels.
constexpr int HS_GLYPH_FRAME = 136;

// The score pictures (texture-memory pictures, loaded as the still
// background): the letter grid is hiscore.h's; the pages 0, 1 and 2.
extern const char kHS1Picture[];
extern const char kHS2Picture[];
extern const char kTournPicture[];

// The cell (0..31) under a screen point; every point maps to one.
int HScell(int x, int y);
// Glyph frame 136 + glyph at (x, y); the colour is not used. A glyph outside
// 0..28 draws nothing.
void BlitHSchar(Viewport* vp, int x, int y, int glyph, uint32_t colour);
// An empty operation.
void WriteEE(void);
