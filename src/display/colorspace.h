// Colour-space tables: the conversion between movie colours (Y, Cr, Cb) and
// RGB. A forward matrix is built from three luma weights and inverted; a
// movie may install its own inverse matrix and offsets from its "YCCF" hunk.
// A leaf of the display: the pixel table converts every movie colour through
// it, and the movie player, above, installs a movie's matrix here.
#pragma once

#include <cstdint>

// The payload of a movie's "YCCF" hunk (44 bytes, little-endian in the file).
struct YCCFRecord {
  float matrix[9];  // inverse matrix row by row: rows red, green, blue; columns Y, Cr, Cb
  int32_t yoffset;  // subtracted from Y before the matrix
  int32_t coffset;  // subtracted from Cr and Cb before the matrix
};
static_assert(sizeof(YCCFRecord) == 44, "YCCFRecord is the 44-byte hunk payload");

extern double chromacomp[3];    // the luma weights last given to SetYcrCbCoeff
extern double fortrans[3][3];   // rows Y, Cr, Cb; columns red, green, blue
extern double backtrans[3][3];  // rows red, green, blue; columns Y, Cr, Cb
extern int _Yhead;              // Y offset
extern int _Chead;              // chroma offset

void SetYcrCbCoeff(double kr, double kg, double kb);
// Converts n colours in place; afterwards y[i] is blue, cr[i] green, cb[i] red.
void YCrCbtoBGR8Bit(unsigned char* y, unsigned char* cr, unsigned char* cb, int n);
void SetCurYCrCbInvMatrix(const YCCFRecord* r);
void GetCurYCrCbInvMatrix(YCCFRecord* out);
// Byte-swaps the record's eleven 32-bit words (big-endian movies).
void FlipYCrCbCoeffs(YCCFRecord* r);
// The forward conversion in place; afterwards b[i] is Y, g[i] Cr, r[i] Cb.
void BGRtoYCrCb8Bit(unsigned char* b, unsigned char* g, unsigned char* r, int n);
// Averages every 2 x 2 cell of the Cr and Cb planes (rows 8 bytes apart).
void DiluteYCrCb8Bit(void* spare, unsigned char* cr, unsigned char* cb, int width, int height);
// A table of 32,768 RGB 5:5:5 values, one per 15-bit movie colour, from the
// engine's global heap; null when it cannot be had.
uint16_t* YCrCbToBGR15BitTableGen(void);
void YCrCbToRGB15BitTableFree(uint16_t* table);
// Clamps to 0..255.
double bclip(double v);
