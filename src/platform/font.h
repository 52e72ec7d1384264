// The layer's own small bitmap font, used to draw the window menu: printable
// ASCII (32..126) and a check mark, 5 pixels wide in cells of 6 x 10, drawn
// into 32-bit pixel buffers (0xAARRGGBB). Menu text conventions apply: "&x"
// underlines x, "&&" is a literal "&", and "\b" (code 8) right-aligns what
// follows within the width given. Pure C++: no SDL here.
#pragma once

#include <cstdint>
#include <string_view>

namespace plat {

// A 32-bit pixel buffer; `pitch` is in pixels. Drawing outside it is clipped.
struct PixelBuffer {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

constexpr int kGlyphWidth = 5;
constexpr int kGlyphRows = 9;     // 7 rows above the baseline, 2 of descenders
constexpr int kCellWidth = 6;     // the advance of every character
constexpr int kCellHeight = 10;
constexpr int kGlyphTop = 1;      // cell row of a glyph's first row
constexpr int kUnderlineRow = 8;  // cell row of the mnemonic underline
// The glyph code of the check mark (drawn with DrawGlyph).
constexpr int kCheckMarkGlyph = 127;

// The rows of a glyph, top first; bit 4 of a row is its leftmost pixel.
// Codes without a glyph (below 32, above 127) give the glyph of "?".
const uint8_t* GlyphRows(int code);

// Fills a rectangle, clipped to the buffer.
void FillRect(const PixelBuffer& buf, int x, int y, int w, int h, uint32_t colour);

// Draws one glyph with its cell's top left at (x, y); only set pixels are
// written.
void DrawGlyph(const PixelBuffer& buf, int x, int y, int code, uint32_t colour);

// Widths in pixels of a menu text as drawn: the part before the first "\b"
// and the part after it (0 when there is none). "&" marks take no room.
struct TextExtent {
  int left = 0;
  int right = 0;
};
TextExtent MeasureMenuText(std::string_view text);
// The whole width: left + right.
int MenuTextWidth(std::string_view text);

// Draws a menu text with its first cell's top left at (x, y). The part after
// "\b" is drawn so that it ends at x + width.
void DrawMenuText(const PixelBuffer& buf, int x, int y, int width, std::string_view text, uint32_t colour);

}  // namespace plat
