// Small engine services: RECT filling, the program's one pseudo-random
// generator (seed 1 at start, never reseeded, so every run draws the same
// sequence), a 16-bit checksum and a run-length decoder.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// Stores the four values, sign-extended, in `rect`.
void KESetRect(RECT* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);

extern uint32_t _randomseed;

// Advances the seed and returns its top 16 bits, signed: -32768..32767.
// Callers use the low 16 bits.
int RandomNumber(void);
// Advances the seed and returns lo + seed mod (hi - lo + 1), unsigned; the
// range hi = lo - 1 is all 2^32 values (lo + seed).
int RandomRangeNumber(int lo, int hi);
void SetRandomSeed(uint32_t seed);

// Running sums of the bytes and of those sums; the low half is the second sum
// mod 65535, the high half its complement.
uint32_t GenerateCheckSum(const void* data, uint32_t n);

// Decodes runs (a signed count byte: c > 0 copies the next c bytes, c < 0
// repeats the next byte -c times) until at least n bytes are decoded, then
// skips input to a multiple of 4 bytes consumed; returns the input position.
// `dst` holds n bytes: decoded bytes beyond them are dropped. Reads stay inside
// the srcLength bytes at `src`; input that ends inside a run gives null.
const uint8_t* KEvroRunLengthDecode(const uint8_t* src, uint32_t n, uint8_t* dst, uint32_t srcLength);
