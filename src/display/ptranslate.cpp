// Pixel translation table and frame conversion (see ptranslate.h).
#include "display/ptranslate.h"

#include <cstring>

#include "display/colorspace.h"
#include "display/display.h"

// Builds a lookup table from frame pixels to display pixels and runs whole frames through such a
// table. CreatePTranslate locks the back buffer to learn its pixel format, then has MapColor work
// out the entries, RGB colours in the lower half and movie colours in the upper. The surface
// functions do no colour arithmetic, only lookups in the table they are given, so PTranslate has
// to be built before it is passed to them.
uint32_t PTranslate[65536];

namespace {

constexpr int kLockTries = 100;
constexpr DWORD kLockRetryMs = 1000;

// v (0..255) scaled to an n-bit field, to the nearest, halves up.
uint32_t ScaleComponent(uint32_t v, int n) {
  // The 64-bit type keeps a field of up to 32 bits from overflowing. For v = 128 and n = 5, top is
  // 31 and (7936 + 255) / 510 gives 16; an empty field, n = 0, gives 0.
  const uint64_t top = (uint64_t(1) << n) - 1;
  return uint32_t((uint64_t(v) * top * 2 + 255) / (2 * 255));
}

void StoreEntry(int index, uint32_t pixel, int bytesPerPixel) {
  if (bytesPerPixel == 1)
    PTranslate[index] = pixel & 0xFFu;
  else if (bytesPerPixel == 2)
    PTranslate[index] = pixel & 0xFFFFu;
  else
    PTranslate[index] = pixel;
}

}  // namespace

uint32_t SpreadBits(uint32_t value, uint32_t mask, int n) {
  // Bits are placed from the lowest up and gaps in the mask are stepped over: value 5 with mask
  // 0xE0 and n = 3 gives 0xA0.
  uint32_t out = 0;
  for (int bit = 0, used = 0; bit < 32 && used < n; bit++) {
    if (!(mask & (1u << bit))) continue;
    if (value & (1u << used)) out |= 1u << bit;
    used++;
  }
  return out;
}

int CountBits(uint32_t mask) {
  int n = 0;
  for (; mask; mask &= mask - 1) n++;
  return n;
}

void ConvertRGB2YUV(int a, int b, int c, int* out1, int* out2, int* out3) {
  *out1 = a;
  *out2 = b;
  *out3 = c;
}

void MapColor(uint8_t a, uint8_t b, uint8_t c, const DDPIXELFORMAT* format, int* bytesPerPixel, uint32_t* pixel,
              int yflag) {
  if (yflag) YCrCbtoBGR8Bit(&c, &b, &a, 1);  // (Cb, Cr, Y) becomes (red, green, blue)
  const uint32_t masks[3] = {format->dwRBitMask, format->dwGBitMask, format->dwBBitMask};
  // Filled after the conversion above, which writes its results back into a, b and c.
  const uint8_t values[3] = {a, b, c};
  // Every alpha bit of the format starts set, whatever the colour.
  uint32_t out = format->dwRGBAlphaBitMask;
  for (int i = 0; i < 3; i++) {
    const int n = CountBits(masks[i]);
    out |= SpreadBits(ScaleComponent(values[i], n), masks[i], n);
  }
  *pixel = out;
  *bytesPerPixel = int(format->dwRGBBitCount / 8);
}

BOOL CreatePTranslate(int flag) {
  if (lpBackBuffer == nullptr) return FALSE;  // no display mode was set

  RECT rect{0, 0, 320, 240};
  DDSURFACEDESC ddsd;
  HRESULT result = DD_OK;
  int tries = 0;
  for (;;) {
    std::memset(&ddsd, 0, sizeof ddsd);
    ddsd.dwSize = kDDSurfaceDescSize;
    result = lpBackBuffer->Lock(&rect, &ddsd, DDLOCK_WAIT, nullptr);
    if (result == DD_OK) break;
    // The wait follows every failed try, the last included, so giving up takes at least 100
    // seconds with the caller blocked throughout.
    Sleep(kLockRetryMs);
    if (++tries == kLockTries) {
      DDError(result, 0x999);
      return FALSE;
    }
  }

  // A lock that describes nothing gives no pixel format to build from.
  if (ddsd.dwFlags == 0) {
    // The lock has succeeded by now, so each return from here on has to release it.
    lpBackBuffer->Unlock(nullptr);
    return FALSE;
  }

  const DDPIXELFORMAT format = ddsd.ddpfPixelFormat;
  int bytesPerPixel = 0;
  uint32_t pixel = 0;
  // Called for the byte count, which StoreEntry needs; the pixel is overwritten in the loops.
  MapColor(0, 0, 0, &format, &bytesPerPixel, &pixel, flag);

  for (int blue5 = 0; blue5 < 32; blue5++) {
    for (int green5 = 0; green5 < 32; green5++) {
      for (int red5 = 0; red5 < 32; red5++) {
        // Red is the low field: red5 = 1, green5 = 2, blue5 = 3 gives 3072 + 64 + 1 = 3137, and
        // the movie colour with the same fields is entry 35905.
        const int index = blue5 * 1024 + green5 * 32 + red5;
        const uint8_t r8 = ExpandComponent5(red5), g8 = ExpandComponent5(green5), b8 = ExpandComponent5(blue5);
        int bpp = 0;
        MapColor(r8, g8, b8, &format, &bpp, &pixel, 0);
        StoreEntry(index, pixel, bytesPerPixel);
        MapColor(r8, g8, b8, &format, &bpp, &pixel, 1);
        StoreEntry(index + 32768, pixel, bytesPerPixel);
      }
    }
  }
  // Has to follow the loops, which fill both entries.
  if (bytesPerPixel == 2) PTranslate[PIXEL_TRANSPARENT] = PTranslate[PIXEL_MOVIE_BLACK];

  lpBackBuffer->Unlock(nullptr);
  return TRUE;
}

// The 16-bit conversion works from the end of each row toward its start, four
// pixels a step, each pair of pixels one 32-bit read and one 32-bit write
// (left pixel in the low half).
void DumpSurface16(const FramePixel* src, void* dst, const uint32_t* table, int pitch, int width, int height) {
  auto* row = static_cast<uint8_t*>(dst);
  const int groups = width / 4;
  const int rest = width % 4;  // converted one by one at the row's start
  for (int y = 0; y < height; y++) {
    const auto* in = reinterpret_cast<const uint8_t*>(src);
    for (int g = groups - 1; g >= 0; g--) {
      // With width 10, rest is 2: the pairs start at pixels 8, 6, 4 and 2, then pixels 0 and 1 are
      // done singly.
      const int x = rest + g * 4;
      for (int half = 1; half >= 0; half--) {
        uint32_t pair;
        std::memcpy(&pair, in + (x + half * 2) * 2, 4);
        const uint32_t outPair = (table[pair & 0xFFFFu] & 0xFFFFu) | (table[pair >> 16] << 16);
        std::memcpy(row + (x + half * 2) * 2, &outPair, 4);
      }
    }
    for (int x = 0; x < rest; x++) {
      const uint16_t v = static_cast<uint16_t>(table[src[x]]);
      std::memcpy(row + x * 2, &v, 2);
    }
    row += pitch;
    src += width;
  }
}

namespace {

void DumpBytes(const FramePixel* src, void* dst, const uint32_t* table, int pitch, int width, int height,
               int bytesPerPixel) {
  auto* row = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const uint32_t v = table[src[x]];
      // Written byte by byte, so three-byte pixels need no alignment: 0x112233 is stored as 33,
      // 22, 11.
      for (int i = 0; i < bytesPerPixel; i++) row[x * bytesPerPixel + i] = uint8_t(v >> (8 * i));
    }
    row += pitch;
    src += width;
  }
}

}  // namespace

void DUMPSURFACE8(const FramePixel* src, void* dst, const uint32_t* table, int pitch, int width, int height) {
  DumpBytes(src, dst, table, pitch, width, height, 1);
}
void DUMPSURFACE24(const FramePixel* src, void* dst, const uint32_t* table, int pitch, int width, int height) {
  DumpBytes(src, dst, table, pitch, width, height, 3);
}
void DUMPSURFACE32(const FramePixel* src, void* dst, const uint32_t* table, int pitch, int width, int height) {
  DumpBytes(src, dst, table, pitch, width, height, 4);
}
