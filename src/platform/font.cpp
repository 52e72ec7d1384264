// The layer's bitmap font (see font.h). The glyphs are drawn below as a sheet
// of six bands of sixteen characters, each glyph five columns by nine rows
// ('#' set, '.' clear; rows 0-6 stand on the baseline, rows 7-8 hold the
// descenders), and turned into bit rows when the program is compiled.
#include "platform/font.h"

#include <algorithm>
#include <array>

namespace plat {
namespace {

// Code c lives at table index c - 32, so this must match the first character drawn in the sheet;
// "?" (63) is index 31.
constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 96;  // 32..126 and the check mark at 127
constexpr int kBandGlyphs = 16;

// clang-format off
constexpr const char* kSheet[] = {
    // sp    !     "     #     $     %     &     '     (     )     *     +     ,     -     .     /
    "..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#.. ...#. .#... ..... ..... ..... ..... ..... .....",
    "..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..... ..... ....#",
    "..... ..#.. ..... ##### #.#.. ...#. #.#.. .#... .#... ...#. #.#.# ..#.. ..... ..... ..... ...#.",
    "..... ..#.. ..... .#.#. .###. ..#.. .#... ..... .#... ...#. .###. ##### ..... ##### ..... ..#..",
    "..... ..#.. ..... ##### ..#.# .#... #.#.# ..... .#... ...#. #.#.# ..#.. ..... ..... ..... .#...",
    "..... ..... ..... .#.#. ####. #..## #..#. ..... ..#.. ..#.. ..#.. ..#.. .##.. ..... .##.. #....",
    "..... ..#.. ..... .#.#. ..#.. ...## .##.# ..... ...#. .#... ..... ..... .##.. ..... .##.. .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..#.. ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... .....",
    // 0     1     2     3     4     5     6     7     8     9     :     ;     <     =     >     ?
    ".###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..... ..... ...#. ..... .#... .###.",
    "#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# .##.. .##.. ..#.. ..... ..#.. #...#",
    "#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# .##.. .##.. .#... ##### ...#. ....#",
    "#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### ..... ..... #.... ..... ....# ...#.",
    "##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....# .##.. .##.. .#... ##### ...#. ..#..",
    "#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. .##.. .##.. ..#.. ..... ..#.. .....",
    ".###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. ..... ..#.. ...#. ..... .#... ..#..",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    // @     A     B     C     D     E     F     G     H     I     J     K     L     M     N     O
    ".###. .###. ####. .###. ###.. ##### ##### .###. #...# .###. ..### #...# #.... #...# #...# .###.",
    "#...# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.## #...# #...#",
    "....# #...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#",
    ".##.# ##### ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#",
    "#.#.# #...# #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...# #..## #...#",
    "#.#.# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...# #...# #...#",
    ".###. #...# ####. .###. ###.. ##### #.... .#### #...# .###. .##.. #...# ##### #...# #...# .###.",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    // P     Q     R     S     T     U     V     W     X     Y     Z     [     \     ]     ^     _
    "####. .###. ####. .#### ##### #...# #...# #...# #...# #...# ##### .###. ..... .###. ..#.. .....",
    "#...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....# .#... #.... ...#. .#.#. .....",
    "#...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. .#.#. ...#. .#... .#... ...#. #...# .....",
    "####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....",
    "#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#... .#... ...#. ...#. ..... .....",
    "#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.# #...# ..#.. #.... .#... ....# ...#. ..... .....",
    "#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#. #...# ..#.. ##### .###. ..... .###. ..... .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... #####",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    // `     a     b     c     d     e     f     g     h     i     j     k     l     m     n     o
    ".#... ..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... .##.. ..... ..... .....",
    "..#.. ..... #.... ..... ....# ..... .#..# ..... #.... ..... ..... #.... ..#.. ..... ..... .....",
    "...#. .###. #.##. .###. .##.# .###. .#... .#### #.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.",
    "..... ....# ##..# #.... #..## #...# ###.. #...# ##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#",
    "..... .#### #...# #.... #...# ##### .#... #...# #...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#",
    "..... #...# #...# #...# #...# #.... .#... #...# #...# ..#.. ...#. #.#.. ..#.. #.#.# #...# #...#",
    "..... .#### ####. .###. .#### .###. .#... .#### #...# .###. ...#. #..#. .###. #.#.# #...# .###.",
    "..... ..... ..... ..... ..... ..... ..... ....# ..... ..... #..#. ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .###. ..... ..... .##.. ..... ..... ..... ..... .....",
    // p     q     r     s     t     u     v     w     x     y     z     {     |     }     ~     check
    "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ...## ..#.. ##... ..... .....",
    "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..#.. ..#.. ..#.. ..... ....#",
    "####. .#### #.##. .#### ###.. #...# #...# #...# #...# #...# ##### ..#.. ..#.. ..#.. .#... ...##",
    "#...# #...# ##..# #.... .#... #...# #...# #...# .#.#. #...# ...#. .#... ..#.. ...#. #.#.# #.##.",
    "#...# #...# #.... .###. .#... #...# #...# #.#.# ..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#. ###..",
    "#...# #...# #.... ....# .#..# #..## .#.#. #.#.# .#.#. #...# .#... ..#.. ..#.. ..#.. ..... .#...",
    "####. .#### #.... ####. ..##. .##.# ..#.. .#.#. #...# .#### ##### ...## ..#.. ##... ..... .....",
    "#.... ....# ..... ..... ..... ..... ..... ..... ..... ....# ..... ..... ..... ..... ..... .....",
    "#.... ....# ..... ..... ..... ..... ..... ..... ..... .###. ..... ..... ..... ..... ..... .....",
};
// clang-format on

constexpr int kSheetRowLength = kBandGlyphs * (kGlyphWidth + 1) - 1;

// BuildGlyphs finds glyphs by fixed offsets alone, so one dropped or extra character would shift
// every glyph after it in that row. The row count must be 96 / 16 * 9 = 54.
constexpr bool SheetIsWellFormed() {
  if (sizeof(kSheet) / sizeof(kSheet[0]) != size_t(kGlyphCount / kBandGlyphs * kGlyphRows)) return false;
  for (const char* row : kSheet) {
    int n = 0;
    for (; row[n] != '\0'; ++n) {
      char c = row[n];
      // With glyphs five wide and one space between them, positions 5, 11, 17 and so on up to 89
      // are gaps. The sixteenth glyph has no gap after it, hence the row length of 95.
      bool gap = n % (kGlyphWidth + 1) == kGlyphWidth;
      if (gap ? c != ' ' : (c != '#' && c != '.')) return false;
    }
    // A row that stops early, or carries a seventeenth glyph, can pass the character test above
    // and is caught only by its length.
    if (n != kSheetRowLength) return false;
  }
  return true;
}
// Checked while compiling, so a slip in editing the sheet stops the build instead of showing up as
// garbled letters.
static_assert(SheetIsWellFormed(), "every sheet row holds sixteen glyph rows of five pixels");

using Glyph = std::array<uint8_t, kGlyphRows>;

// Cuts each glyph out of its band. For "A" (65), g is 33, so band is 2, column is 6 and its rows
// are sheet rows 18 to 26; the first, ".###.", becomes 0x0E.
constexpr std::array<Glyph, kGlyphCount> BuildGlyphs() {
  std::array<Glyph, kGlyphCount> glyphs{};
  for (int g = 0; g < kGlyphCount; ++g) {
    int band = g / kBandGlyphs;
    int column = (g % kBandGlyphs) * (kGlyphWidth + 1);
    for (int r = 0; r < kGlyphRows; ++r) {
      const char* row = kSheet[band * kGlyphRows + r];
      uint8_t bits = 0;
      for (int c = 0; c < kGlyphWidth; ++c) {
        // Column 0 goes to bit 4 and column 4 to bit 0. DrawGlyph tests with the same shift, so
        // the two must change together.
        if (row[column + c] == '#') bits |= uint8_t(0x10 >> c);
      }
      glyphs[g][r] = bits;
    }
  }
  return glyphs;
}

// Lives as long as the program, so the pointers GlyphRows gives out never expire.
constexpr std::array<Glyph, kGlyphCount> kGlyphs = BuildGlyphs();

// Checks the coordinates but not the buffer itself: callers must have passed Usable first. The
// limit on x is the width, not the pitch, so padding at the end of a row is left alone.
void PutPixel(const PixelBuffer& buf, int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= buf.width || y >= buf.height) return;
  buf.pixels[size_t(y) * size_t(buf.pitch) + size_t(x)] = colour;
}

// Walks the characters a menu text shows, calling emit(code, underlined,
// afterTab) for each. Only the first "\b" divides the text; later ones show
// nothing. A "&" before "\b" or at the end marks nothing.
template <class Emit>
void WalkMenuText(std::string_view text, Emit emit) {
  bool afterTab = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes from 0x80 up become 128 to 255 and end as "?" below, one for each byte, so a two-byte
    // UTF-8 character takes two cells.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\b') {
      afterTab = true;
      continue;
    }
    bool underlined = false;
    if (c == '&') {
      if (i + 1 >= text.size()) break;
      unsigned char next = static_cast<unsigned char>(text[i + 1]);
      // The "\b" is not consumed here: the next pass of the loop must still see it and switch
      // sides. Taken as a marked character, it would be shown as "?" and the text would never
      // divide.
      if (next == '\b') continue;
      // Steps over the character after the mark, so that it is emitted once. In "A&&B" the second
      // "&" is shown and cannot start a mark of its own: the result is A, &, B.
      ++i;
      c = next;
      underlined = next != '&';
    }
    // Stops at 126 although the font has a glyph at 127: the check mark cannot come from menu
    // text, only from a direct DrawGlyph. A replaced character still takes a full cell.
    if (c < kFirstGlyph || c > 126) c = '?';
    emit(int(c), underlined, afterTab);
  }
}

// A pitch of at least the width keeps rows from overlapping, and lets the drawing code clip
// against width and height alone.
bool Usable(const PixelBuffer& buf) {
  return buf.pixels != nullptr && buf.width > 0 && buf.height > 0 && buf.pitch >= buf.width;
}

}  // namespace

const uint8_t* GlyphRows(int code) {
  // Keeps the index below within 0 to 95 for any int, negative codes included.
  if (code < kFirstGlyph || code >= kFirstGlyph + kGlyphCount) code = '?';
  return kGlyphs[size_t(code - kFirstGlyph)].data();
}

void FillRect(const PixelBuffer& buf, int x, int y, int w, int h, uint32_t colour) {
  if (!Usable(buf)) return;
  // Clips by moving the edges inward: x = -3 with w = 10 fills columns 0 to 6. A height of zero or
  // less leaves y1 at or below y0, and no row is visited.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, buf.width), y1 = std::min(y + h, buf.height);
  for (int py = y0; py < y1; ++py) {
    uint32_t* row = buf.pixels + size_t(py) * size_t(buf.pitch);
    // When the rectangle lies wholly to one side, or w is negative, x1 can be less than x0. The
    // max turns that into an empty range; std::fill given an end before its start would run on
    // through memory.
    std::fill(row + x0, row + std::max(x0, x1), colour);
  }
}

void DrawGlyph(const PixelBuffer& buf, int x, int y, int code, uint32_t colour) {
  if (!Usable(buf)) return;
  const uint8_t* rows = GlyphRows(code);
  for (int r = 0; r < kGlyphRows; ++r) {
    for (int c = 0; c < kGlyphWidth; ++c) {
      // Clipping is done pixel by pixel, so a glyph across the buffer's edge keeps its visible
      // part. Its nine rows fall on cell rows 1 to 9, leaving row 0 blank as line spacing.
      if (rows[r] & (0x10 >> c)) PutPixel(buf, x + c, y + kGlyphTop + r, colour);
    }
  }
}

TextExtent MeasureMenuText(std::string_view text) {
  TextExtent e;
  // Uses the same walk as DrawMenuText, so measured and drawn widths agree. "&Open\bCtrl+O" gives
  // left = 4 * 6 = 24 and right = 6 * 6 = 36.
  WalkMenuText(text, [&e](int, bool, bool afterTab) { (afterTab ? e.right : e.left) += kCellWidth; });
  return e;
}

int MenuTextWidth(std::string_view text) {
  TextExtent e = MeasureMenuText(text);
  // Includes no space between the two parts; a DrawMenuText width smaller than this sum makes them
  // overlap.
  return e.left + e.right;
}

void DrawMenuText(const PixelBuffer& buf, int x, int y, int width, std::string_view text, uint32_t colour) {
  if (!Usable(buf)) return;
  int leftX = x;
  // The right part is also drawn left to right, so its start has to be measured beforehand. With x
  // = 10, width = 100 and "Ctrl+O" (36), it starts at 74 and its last cell ends at 110.
  int rightX = x + width - MeasureMenuText(text).right;
  WalkMenuText(text, [&](int code, bool underlined, bool afterTab) {
    // A reference, so that the advance below moves the cursor of the side just drawn and leaves
    // the other where it was.
    int& cx = afterTab ? rightX : leftX;
    DrawGlyph(buf, cx, y, code, colour);
    // Cell row 8 is glyph row 7, the first descender row, so the line runs through the tails of
    // letters such as "g". It is five pixels wide and leaves the cell's last column clear.
    if (underlined) FillRect(buf, cx, y + kUnderlineRow, kGlyphWidth, 1, colour);
    cx += kCellWidth;
  });
}

}  // namespace plat
