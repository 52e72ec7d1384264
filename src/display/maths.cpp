// Fixed-point 3D maths: the tables, the matrix stack and its operations.
#include "display/maths.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

// Rotations and translations change the matrix that the global stack pointer marks as top, while
// the multiply and scale functions work on matrices passed in. Sines and cosines come from a table
// built during static initialisation. INIT_MATRIX has to run first: until then the top is slot 0,
// which is all zeros, and rotating zeros gives zeros. Matrix products shift each 64-bit term down
// by 16 before adding, so every term rounds towards minus infinity.
SinCosEntry sincos_tab[kAngles];
int32_t arctantab[1025];

const Matrix _UNITMATRIX = {{{0x10000, 0, 0}, {0, 0x10000, 0}, {0, 0, 0x10000}}, {0, 0, 0}};
Matrix _XMATRIX, _YMATRIX, _ZMATRIX;
Matrix _MATRIX_STACK[kMatrixStackSlots];
Matrix* _MATRIX_STACK_PTR = &_MATRIX_STACK[0];

namespace {

// Fills both tables, to the nearest integer, before anything runs.
bool FillTables() {
  const double turn = 2.0 * std::numbers::pi;
  for (int i = 0; i < kAngles; ++i) {
    const double a = i * turn / kAngles;
    sincos_tab[i].sin = int32_t(std::lround(std::sin(a) * 65536.0));
    sincos_tab[i].cos = int32_t(std::lround(std::cos(a) * 65536.0));
  }
  // Entry 1024 is needed because ARCTAN reaches it when both sides are equal; it holds 512, an
  // eighth of a turn.
  for (int i = 0; i <= 1024; ++i) arctantab[i] = int32_t(std::lround(std::atan(i / 1024.0) * kAngles / turn));
  return true;
}
const bool tablesFilled = FillTables();

// The mask wraps negative angles too: -1024 becomes 3072, whose sine is -65536.
const SinCosEntry& SinCos(int angle) { return sincos_tab[angle & (kAngles - 1)]; }

// top = top x r (rotation parts only).
void MulTop(const int32_t r[3][3]) {
  Matrix& top = *_MATRIX_STACK_PTR;
  // The product is built aside because each row of top is read again for all three columns.
  int32_t out[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      int64_t sum = 0;
      for (int k = 0; k < 3; ++k) sum += (int64_t(top.m[i][k]) * r[k][j]) >> 16;
      out[i][j] = int32_t(sum);
    }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) top.m[i][j] = out[i][j];
}

}  // namespace

void INIT_MATRIX(void) {
  (void)tablesFilled;
  _XMATRIX = _YMATRIX = _ZMATRIX = _UNITMATRIX;
  _MATRIX_STACK[1] = _UNITMATRIX;
  _MATRIX_STACK_PTR = &_MATRIX_STACK[1];
  _MATRIX_STACK_PTR->t[0] = _MATRIX_STACK_PTR->t[1] = _MATRIX_STACK_PTR->t[2] = 0;
}

// After INIT_MATRIX, 38 pushes reach the last slot. A further push does nothing, so later
// rotations change that same matrix.
void CPUSH_MATRIX(void) {
  // No pop exists: the stack's last slot is where pushing stops.
  if (_MATRIX_STACK_PTR < &_MATRIX_STACK[0] || _MATRIX_STACK_PTR >= &_MATRIX_STACK[kMatrixStackSlots - 1]) return;
  _MATRIX_STACK_PTR[1] = _MATRIX_STACK_PTR[0];
  ++_MATRIX_STACK_PTR;
}

// The result is copied back only at the end, so a and b may be the same matrix. The translation of
// b stays as it was.
void CMUL_MATRIX(const Matrix* a, Matrix* b) {
  int32_t out[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      int64_t sum = 0;
      for (int k = 0; k < 3; ++k) sum += (int64_t(b->m[i][k]) * a->m[k][j]) >> 16;
      out[i][j] = int32_t(sum);
    }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b->m[i][j] = out[i][j];
}

void CVEC_MUL(const Matrix* m, int32_t v[3]) {
  int32_t out[3];
  for (int i = 0; i < 3; ++i) {
    int64_t sum = 0;
    for (int k = 0; k < 3; ++k) sum += (int64_t(m->m[i][k]) * v[k]) >> 16;
    out[i] = int32_t(sum);
  }
  for (int i = 0; i < 3; ++i) v[i] = out[i];
}
void VEC_MUL(const Matrix* m, int32_t v[3]) { CVEC_MUL(m, v); }

void CTRANSLATEABS(int32_t x, int32_t y, int32_t z) {
  _MATRIX_STACK_PTR->t[0] = x;
  _MATRIX_STACK_PTR->t[1] = y;
  _MATRIX_STACK_PTR->t[2] = z;
}

// The offset is turned by the current rotation first, so call order matters: after CZ_ROT(1024) on
// the identity, a move along x lands in t[1].
void CTRANSLATE(int32_t x, int32_t y, int32_t z) {
  int32_t v[3] = {x, y, z};
  CVEC_MUL(_MATRIX_STACK_PTR, v);
  // Unsigned addition makes an overflowing translation wrap instead of being undefined.
  for (int i = 0; i < 3; ++i) _MATRIX_STACK_PTR->t[i] = int32_t(uint32_t(_MATRIX_STACK_PTR->t[i]) + uint32_t(v[i]));
}
void TRANSLATE(int32_t x, int32_t y, int32_t z) { CTRANSLATE(x, y, z); }

void CX_ROT(int angle) {
  const SinCosEntry& a = SinCos(angle);
  const int32_t r[3][3] = {{0x10000, 0, 0}, {0, a.cos, -a.sin}, {0, a.sin, a.cos}};
  MulTop(r);
}
void CY_ROT(int angle) {
  const SinCosEntry& a = SinCos(angle);
  const int32_t r[3][3] = {{a.cos, 0, a.sin}, {0, 0x10000, 0}, {-a.sin, 0, a.cos}};
  MulTop(r);
}
void CZ_ROT(int angle) {
  const SinCosEntry& a = SinCos(angle);
  const int32_t r[3][3] = {{a.cos, -a.sin, 0}, {a.sin, a.cos, 0}, {0, 0, 0x10000}};
  MulTop(r);
}
void X_ROT(int angle) { CX_ROT(angle); }
void Y_ROT(int angle) { CY_ROT(angle); }
void Z_ROT(int angle) { CZ_ROT(angle); }

// Scaling columns equals m x diag(v), so a vector is scaled before it is rotated.
void CSCALE_MATRIX(Matrix* m, const int32_t v[3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m->m[i][j] = FixMul(m->m[i][j], v[j]);
}
void SCALE_MATRIX(Matrix* m, const int32_t v[3]) { CSCALE_MATRIX(m, v); }

// Tries bits from high to low and keeps those whose square still fits: for n = 10, bits 8 and 4
// fail, 2 and 1 stay, giving 3.
uint32_t SQRT(uint32_t n) {
  uint32_t r = 0;
  for (uint32_t bit = 0x8000; bit != 0; bit >>= 1) {
    const uint32_t t = r | bit;
    if (uint64_t(t) * t <= n) r = t;
  }
  return r;
}

int ARCTAN(int16_t y, int16_t x) {
  const int ay = std::abs(int(y)), ax = std::abs(int(x));
  int angle;
  // This test also keeps the divisions below from dividing by zero; (0, 0) yields 1024.
  if (x == 0) {
    angle = 1024;
  } else if (ay <= ax) {
    angle = arctantab[(ay * 1024 + ax / 2) / ax];
  } else {
    // Steep angles use the complement, which keeps the index within the table.
    angle = 1024 - arctantab[(ax * 1024 + ay / 2) / ay];
  }
  // The first-quadrant angle is now unfolded by sign: y = 1, x = -1 gives 2048 - 512 = 1536.
  if (x < 0 && y < 0) return angle - 2048;
  if (x < 0) return 2048 - angle;
  if (y < 0) return -angle;
  return angle;
}

// The sign of the cross product gives the winding: (0,0), (1,0), (1,1) yields 1 and FALSE, the
// reverse order -1 and TRUE.
BOOL NormalClip(const Point2* p0, const Point2* p1, const Point2* p2) {
  const int64_t cross = (int64_t(p0->y) - p1->y) * (int64_t(p2->x) - p1->x) -
                        (int64_t(p0->x) - p1->x) * (int64_t(p2->y) - p1->y);
  return cross <= 0 ? TRUE : FALSE;
}
