// The bitmap font of the sample data: glyphs of 5 x 7 pixels for the digits,
// A-Z (lower case is drawn as upper case) and some punctuation, drawn at any
// whole scale; legible at 1x and 2x. A character the font lacks is drawn as
// '?'. Each glyph advances 6 pixels (times the scale); a line is 9 high.
#pragma once

#include <cstdint>
#include <string_view>

#include "canvas.h"

namespace tools {

constexpr int kGlyphWidth = 5, kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6, kLineAdvance = 9;

// Whether the font draws `c` itself (rather than as '?').
bool FontHasGlyph(char c);
// Whether pixel (col, row) of the glyph of `c` is ink (false outside the
// 5 x 7 cell).
bool GlyphInk(char c, int col, int row);
// Width in pixels of `text` at `scale`: no spacing after the last glyph.
int TextWidth(std::string_view text, int scale);
// Draws `text` with its top-left at (x, y).
void DrawText(Canvas* canvas, int x, int y, std::string_view text, int scale, uint16_t pixel);
// The same with a `border` pixels wide outline (the outline is drawn first).
void DrawTextOutlined(Canvas* canvas, int x, int y, std::string_view text, int scale, uint16_t pixel,
                      uint16_t outline, int border = 1);
// x at which `text` centres on a span [x0, x0 + width).
int CentredX(int x0, int width, std::string_view text, int scale);

}  // namespace tools
