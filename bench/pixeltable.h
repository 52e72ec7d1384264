// Bench helper: fills PTranslate as the display manager builds it for an
// RGB 5:6:5 surface (the default of the headless and SDL layers), without a
// DirectDraw surface to lock.
#pragma once

#include "display/colorspace.h"
#include "display/frame.h"
#include "display/ptranslate.h"

inline void BuildPixelTable565() {
  SetYcrCbCoeff(0.299, 0.597, 0.104);
  DDPIXELFORMAT f{};
  f.dwSize = kDDPixelFormatSize;
  f.dwFlags = DDPF_RGB;
  f.dwRGBBitCount = 16;
  f.dwRBitMask = 0xF800;
  f.dwGBitMask = 0x07E0;
  f.dwBBitMask = 0x001F;
  for (int i = 0; i < 32768; ++i) {
    const uint8_t r = ExpandComponent5(i & 31), g = ExpandComponent5((i >> 5) & 31), b = ExpandComponent5(i >> 10);
    int bpp = 0;
    uint32_t pixel = 0;
    MapColor(r, g, b, &f, &bpp, &pixel, 0);
    PTranslate[i] = pixel & 0xFFFF;
    MapColor(r, g, b, &f, &bpp, &pixel, 1);
    PTranslate[i + 32768] = pixel & 0xFFFF;
  }
  PTranslate[PIXEL_TRANSPARENT] = PTranslate[PIXEL_MOVIE_BLACK];
}
