// Fixed-point 3D maths: 16.16 numbers, angles in 4096ths of a turn, the sine
// and arctangent tables, a stack of 3 x 3 rotation-scale matrices with a
// translation, and the small helpers around them (square root, arctangent,
// back-face test). The engine carries it; nothing in the game calls it.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// {sin, cos} of i x 2 pi / 4096 in 16.16.
struct SinCosEntry {
  int32_t sin, cos;
};
constexpr int kAngles = 4096;  // angles are used modulo this
extern SinCosEntry sincos_tab[kAngles];
// arctan(i / 1024) in 4096ths of a turn, 0 .. 512.
extern int32_t arctantab[1025];

// A rotation-scale part in rows, then a translation; all 16.16.
struct Matrix {
  int32_t m[3][3];
  int32_t t[3];
};
static_assert(sizeof(Matrix) == 48);

constexpr int kMatrixStackSlots = 40;
extern const Matrix _UNITMATRIX;
extern Matrix _XMATRIX, _YMATRIX, _ZMATRIX;
extern Matrix _MATRIX_STACK[kMatrixStackSlots];
extern Matrix* _MATRIX_STACK_PTR;  // the top matrix

// The product of two 16.16 numbers.
constexpr int32_t FixMul(int32_t a, int32_t b) { return int32_t((int64_t(a) * b) >> 16); }

// Identity into the scratch matrices and the second stack slot, which
// becomes the top.
void INIT_MATRIX(void);
// Pushes a copy of the top matrix; at the last slot the top stays where it is.
void CPUSH_MATRIX(void);
// b's rotation part becomes b x a.
void CMUL_MATRIX(const Matrix* a, Matrix* b);
// v becomes m's rotation part x v.
void CVEC_MUL(const Matrix* m, int32_t v[3]);
void VEC_MUL(const Matrix* m, int32_t v[3]);
// Sets the top translation.
void CTRANSLATEABS(int32_t x, int32_t y, int32_t z);
// Adds top rotation x (x, y, z) to the top translation.
void CTRANSLATE(int32_t x, int32_t y, int32_t z);
void TRANSLATE(int32_t x, int32_t y, int32_t z);
// top = top x the rotation by `angle` about x, y or z.
void CX_ROT(int angle);
void CY_ROT(int angle);
void CZ_ROT(int angle);
void X_ROT(int angle);
void Y_ROT(int angle);
void Z_ROT(int angle);
// Multiplies entry j of every row by v[j].
void CSCALE_MATRIX(Matrix* m, const int32_t v[3]);
void SCALE_MATRIX(Matrix* m, const int32_t v[3]);

// The largest r below 65,536 with r x r not above n.
uint32_t SQRT(uint32_t n);
// The angle of (x, y) in 4096ths of a turn, -2048 .. 2048.
int ARCTAN(int16_t y, int16_t x);

struct Point2 {
  int32_t x, y;
};
// TRUE when the triangle p0, p1, p2 faces away (or is degenerate).
BOOL NormalClip(const Point2* p0, const Point2* p1, const Point2* p2);
