// Pixel translation: the table PTranslate that maps every FramePixel (RGB
// 5:5:5, or a movie colour Y, Cr, Cb when bit 15 is set) to the display's
// pixel in one lookup, built once from the back buffer's pixel format, and
// the frame conversions onto surfaces through it.
#pragma once

#include <cstdint>

#include "display/frame.h"
#include "platform/ddraw.h"

// Indexed by FramePixel. 2-byte surfaces use the low 16 bits of an entry,
// 1-byte surfaces the low byte, 3- and 4-byte surfaces all of it.
extern uint32_t PTranslate[65536];

// Builds PTranslate from the back buffer's pixel format. FALSE when there is
// no back buffer, it cannot be locked (after 100 tries a second apart; the
// failure is shown by DDError, location 0x999) or its lock describes no
// pixel format.
BOOL CreatePTranslate(int flag);

// A 5-bit component as 8 bits: k x 255 / 31 to the nearest, halves up.
constexpr uint8_t ExpandComponent5(int k) { return uint8_t((k * 255 * 2 + 31) / 62); }

// The display pixel of (a, b, c) in the format: with `yflag` clear they are
// red, green and blue; with it set Cb, Cr and Y, converted to RGB first.
// `bytesPerPixel` receives the format's bits per pixel / 8.
void MapColor(uint8_t a, uint8_t b, uint8_t c, const DDPIXELFORMAT* format, int* bytesPerPixel, uint32_t* pixel,
              int yflag);
// Deposits the low n bits of value into the lowest n set bits of mask.
uint32_t SpreadBits(uint32_t value, uint32_t mask, int n);
int CountBits(uint32_t mask);
void ConvertRGB2YUV(int a, int b, int c, int* out1, int* out2, int* out3);

// Converts a frame of width x height FramePixels (rows of width pixels) into
// a surface whose rows are `pitch` bytes apart, through `table`: 16-bit
// surfaces get the entry's low 16 bits, 8-bit its low byte, 24-bit its three
// low bytes and 32-bit all four (little-endian).
void DumpSurface16(const FramePixel* src, void* dst, const uint32_t* table, int pitch, int width, int height);
void DUMPSURFACE8(const FramePixel* src, void* dst, const uint32_t* table, int pitch, int width, int height);
void DUMPSURFACE24(const FramePixel* src, void* dst, const uint32_t* table, int pitch, int width, int height);
void DUMPSURFACE32(const FramePixel* src, void* dst, const uint32_t* table, int pitch, int width, int height);
