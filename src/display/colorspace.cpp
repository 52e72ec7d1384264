// Colour-space tables (see colorspace.h).
#include "display/colorspace.h"

#include <bit>
#include <cstring>

#include "engine/byteorder.h"
#include "engine/heap.h"

// Converts colours between RGB and Y, Cr, Cb with two 3 x 3 matrices and two offsets held in
// globals. SetYcrCbCoeff builds the forward matrix and inverts it, while a movie's record replaces
// just the inverse and the offsets. The conversions work in place and read whatever the globals
// hold at the time. The 15-bit table is a snapshot: it has to be generated again after the inverse
// matrix or an offset changes.
double chromacomp[3] = {0.299, 0.587, 0.114};
double fortrans[3][3] = {{0.299, 0.587, 0.114}, {0.5, -0.419, -0.081}, {-0.169, -0.331, 0.5}};
double backtrans[3][3] = {{1.0, 1.402, 0.0}, {1.0, -0.714, -0.344}, {1.0, 0.0, 1.772}};
int _Yhead = 1;
int _Chead = 128;

namespace {

// Clamp to 0..255 and truncate; a NaN (a damaged movie matrix) becomes 0
// rather than reaching an undefined conversion.
int ClampToByte(double v) {
  if (!(v >= 0.0)) return 0;
  if (v > 255.0) return 255;
  return int(v);
}

}  // namespace

// Keeps the fraction, unlike ClampToByte, and lets a NaN through because both comparisons fail.
double bclip(double v) {
  if (v < 0.0) return 0.0;
  if (v > 255.0) return 255.0;
  return v;
}

void SetYcrCbCoeff(double kr, double kg, double kb) {
  chromacomp[0] = kr;
  chromacomp[1] = kg;
  chromacomp[2] = kb;
  // The scale 0.9921875 keeps BGRtoYCrCb8Bit within a byte for weights that add up to 1: white
  // gives Y = 253.0 + 1 + 0.5, stored as 254, and the largest chroma is 126.5 + 128 + 0.5, stored
  // as 255.
  const double s = 127 * 0.0078125;

  const double cr = s * 0.5 / (1.0 - kr);
  const double cb = s * 0.5 / (1.0 - kb);
  const double f[3][3] = {
      {s * kr, s * kg, s * kb},
      {cr * (1.0 - kr), cr * -kg, cr * -kb},
      {cb * -kr, cb * -kg, cb * (1.0 - kb)},
  };
  std::memcpy(fortrans, f, sizeof fortrans);

  // Inverse by cofactors: element (i, j) is the cofactor of (j, i) over the
  // determinant.
  double cof[3][3];
  // The cyclic indices carry the cofactor's sign, so no alternating minus is needed.
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) {
      const int r0 = (i + 1) % 3, r1 = (i + 2) % 3;
      const int c0 = (j + 1) % 3, c1 = (j + 2) % 3;
      cof[i][j] = f[r0][c0] * f[r1][c1] - f[r0][c1] * f[r1][c0];
    }
  }
  const double det = f[0][0] * cof[0][0] + f[0][1] * cof[0][1] + f[0][2] * cof[0][2];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) backtrans[i][j] = cof[j][i] / det;
  _Yhead = 1;
}

// All three results are computed before the first store, because the outputs overwrite the inputs.
// Adding 0.5 turns ClampToByte's truncation into rounding.
void YCrCbtoBGR8Bit(unsigned char* y, unsigned char* cr, unsigned char* cb, int n) {
  for (int i = 0; i < n; i++) {
    const int yv = y[i] - _Yhead;
    const int crv = cr[i] - _Chead;
    const int cbv = cb[i] - _Chead;
    int rgb[3];
    for (int c = 0; c < 3; c++)
      rgb[c] = ClampToByte(backtrans[c][0] * yv + backtrans[c][1] * crv + backtrans[c][2] * cbv + 0.5);
    y[i] = static_cast<unsigned char>(rgb[2]);
    cr[i] = static_cast<unsigned char>(rgb[1]);
    cb[i] = static_cast<unsigned char>(rgb[0]);
  }
}

// The forward matrix and chromacomp stay as they were, so BGRtoYCrCb8Bit is no longer the exact
// inverse.
void SetCurYCrCbInvMatrix(const YCCFRecord* r) {
  for (int i = 0; i < 9; i++) backtrans[i / 3][i % 3] = r->matrix[i];
  _Yhead = r->yoffset;
  _Chead = r->coffset;
}

void GetCurYCrCbInvMatrix(YCCFRecord* out) {
  for (int i = 0; i < 9; i++) out->matrix[i] = static_cast<float>(backtrans[i / 3][i % 3]);
  out->yoffset = _Yhead;
  out->coffset = _Chead;
}

void FlipYCrCbCoeffs(YCCFRecord* r) {
  for (float& f : r->matrix) f = std::bit_cast<float>(Swap32(std::bit_cast<uint32_t>(f)));
  r->yoffset = int32_t(Swap32(uint32_t(r->yoffset)));
  r->coffset = int32_t(Swap32(uint32_t(r->coffset)));
}

void BGRtoYCrCb8Bit(unsigned char* b, unsigned char* g, unsigned char* r, int n) {
  const double head[3] = {double(_Yhead), double(_Chead), double(_Chead)};
  for (int i = 0; i < n; i++) {
    const double rgb[3] = {double(r[i]), double(g[i]), double(b[i])};
    unsigned char out[3];
    for (int c = 0; c < 3; c++) {
      const double v = fortrans[c][0] * rgb[0] + fortrans[c][1] * rgb[1] + fortrans[c][2] * rgb[2] + head[c] + 0.5;
      out[c] = static_cast<unsigned char>(static_cast<int>(v));  // low 8 bits, no clamp
    }
    b[i] = out[0];
    g[i] = out[1];
    r[i] = out[2];
  }
}

void DiluteYCrCb8Bit(void*, unsigned char* cr, unsigned char* cb, int width, int height) {
  constexpr int kRow = 8;
  for (unsigned char* plane : {cr, cb}) {
    for (int y = 0; y + 1 < height; y += 2) {
      for (int x = 0; x + 1 < width; x += 2) {
        unsigned char* p = plane + y * kRow + x;
        // The sum is formed in int and cannot overflow; the division truncates, so 10, 11, 11, 11
        // becomes 10. An odd last row or column is left alone.
        const unsigned char avg =
            static_cast<unsigned char>((p[0] + p[1] + p[kRow] + p[kRow + 1]) / 4);
        p[0] = p[1] = p[kRow] = p[kRow + 1] = avg;
      }
    }
  }
}

uint16_t* YCrCbToBGR15BitTableGen(void) {
  auto* table = static_cast<uint16_t*>(GlobalMemoryAlloc(32768 * sizeof(uint16_t)));
  if (table == nullptr) return nullptr;
  for (int i = 0; i < 32768; i++) {
    // Widens five bits to a full byte: 31 becomes 255 and 16 becomes 131.
    unsigned char y = static_cast<unsigned char>(((i >> 10) & 31) * 255 / 31);
    unsigned char cr = static_cast<unsigned char>(((i >> 5) & 31) * 255 / 31);
    unsigned char cb = static_cast<unsigned char>((i & 31) * 255 / 31);
    YCrCbtoBGR8Bit(&y, &cr, &cb, 1);  // y: blue, cr: green, cb: red
    // Truncates back to five bits, so only 255 yields 31; 254 yields 30.
    const int red = cb * 31 / 255, green = cr * 31 / 255, blue = y * 31 / 255;
    table[i] = static_cast<uint16_t>(red | (green << 5) | (blue << 10));
  }
  return table;
}

void YCrCbToRGB15BitTableFree(uint16_t* table) {
  if (table != nullptr) GlobalMemoryFree(table);
}
