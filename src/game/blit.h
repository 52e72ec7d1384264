// The game's picture, number and text drawing: one bank picture, a decimal
// number in a digit font, upper-case text in a letter font, each tile a
// sprite record in bucket 0 of the viewport being built. Fonts are runs of
// consecutive main-bank frames (digits 0-9, then A-Z in the mixed fonts);
// a colour code draws every tile of a font through one of the single-colour
// CLUTs. Also the screen-specific blits: the credit counts, the star room's
// hit counters and the scrolling credits pages.
#pragma once

#include <cstdint>

struct NxNFrame;
struct Viewport;

// Draw the credit counts this frame (BlitCredits clears it).
extern uint8_t blitCreds;

// The CLUT a colour code draws a font through, 0 for none (every code but
// the four is drawn in the font's own colours).
int BlitColourClut(uint32_t colour);
// Pixels added to x after each character, by the font's first frame.
int BlitNumAdvance(int firstFrame);
int BlitStringAdvance(int firstFrame);

// One picture at (x, y), depth 0; bit 0 of flags mirrors it. The spare and
// the three further values are not used. A NULL frame draws nothing.
void BlitGFX(Viewport* vp, int spare, int16_t x, int16_t y, const NxNFrame* frame, int unused1, int unused2,
             int unused3, int flags);
// The last `digits` decimal digits of value, most significant first, in the
// font from `firstFrame`; returns x after the last character position.
// flags 0x02 draws leading zeros; 0x01 advances over the leading zeros not
// drawn (right-aligned numbers). The last position always shows a digit. No
// digits (0 or fewer) draws nothing and returns x.
int BlitNum(Viewport* vp, int spare, int x, int y, uint32_t value, int digits, int flags, int firstFrame,
            uint32_t colour);
// A zero-terminated text: digits and upper-case letters are drawn, every
// other character only advances.
void BlitString(Viewport* vp, int spare, int x, int y, const char* text, int firstFrame, uint32_t colour);

// The whole credits of each coin slot at the bottom of the screen, either
// side of the credits label; clears blitCreds.
void BlitCredits(Viewport* vp);
// The star room's left and right hit counters.
void BlitStarTally(Viewport* vp);
// The current credits page's two logos, and its scrolling text at y = pos
// (nothing when no page scrolls).
void BlitCreditLogos(Viewport* vp);
void BlitCreditText(Viewport* vp, int16_t pos);
// One frame of the credits pages; scrolls them while the game is in its
// credits state and asks for the next page when one has scrolled through.
void blitCreditScreens(Viewport* vp);
// n for the widths a texture may have, 112 for 100 and 104, else 2.
int BlitWidth(int n);
