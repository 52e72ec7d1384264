// Background pictures and the transparent-movie merge (background.h).
#include "media/background.h"

#include <cstdio>
#include <cstring>

#include "engine/filesys.h"
#include "platform/files.h"

// Keeps two still pictures and turns 320 x 240 movie frames into 16-bit surface pixels through a
// lookup table. LoadFirstFrame, NMPGrabFrame and NMPCreateBackground write the shared picture
// store; NMPMerge reads it when nTransparentMovie is 1 or 2 and otherwise converts the frame
// alone. A picture therefore has to be filled before a transparent movie is merged, or whatever
// the store last held shows through. LoadFirstFrame depends on the pGetRegEntry hook, which has to
// be set before the first load for the installation path to be found.
FramePixel BackgroundImage[2 * kBackgroundPixels];
int nTransparentMovie = 0;
int GrabFrame = 0;
int (*pGetRegEntry)(const char* name, char* buffer, int size) = nullptr;

namespace {

constexpr int kPathSize = 1024;
constexpr int kSourceRowBytes = kFrameWidth * int(sizeof(FramePixel));

// Path and file buffers are shared statics, so two loads must not run at the same time.
char gInstallPath[kPathSize];
char gFilePath[kPathSize];
uint8_t gFileBytes[kFrameBytes];  // one picture as read from its file

FramePixel* Picture(int k) { return BackgroundImage + k * kBackgroundPixels; }

// Takes the pixel already widened to 32 bits, so callers must clear the upper half first.
bool IsKey(uint32_t p) { return p == PIXEL_TRANSPARENT || p == PIXEL_MOVIE_BLACK; }

// Two frame pixels, as one 32-bit word each way; each half keeps its place,
// whichever the host's byte order.
uint32_t Read2(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}
// Going through memcpy, like Read2, keeps the access valid whatever the alignment of the surface
// address.
void Write2(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }

}  // namespace

FramePixel* LoadFirstFrame(char* name) {
  FramePixel* picture = Picture(1);
  if (name == nullptr) return picture;
  // The null test comes first, so an unset hook takes the same route as a missing or empty value.
  if (pGetRegEntry == nullptr || pGetRegEntry("path", gInstallPath, kPathSize) == 0) {
    if (name[0] != '\0') name[0] = _drive;
    // The length check bounds the strcpy below; by now the drive letter in the caller's string has
    // already changed, even if the path is refused.
    if (std::strlen(name) >= size_t(kPathSize)) return picture;
    std::strcpy(gFilePath, name);
  } else {
    // The installation folder, then the art folder and name's file name and
    // extension.
    const char* file = name;
    // Leaves file just past the last separator: "E:\QUELFIRE\ART\GFX\KORA.FRM" gives "KORA.FRM",
    // and a bare name is kept whole.
    for (const char* p = name; *p; ++p) {
      if (*p == '\\' || *p == '/' || *p == ':') file = p + 1;
    }
    const size_t n = std::strlen(gInstallPath);
    // A stored path such as "C:\" already ends in a backslash, so none is added; the n > 0 test
    // keeps the index valid for an empty path.
    const char* sep = (n > 0 && gInstallPath[n - 1] == '\\') ? "" : "\\";
    const int len = std::snprintf(gFilePath, kPathSize, "%s%squelfire\\art\\gfx\\%s", gInstallPath, sep, file);
    if (len < 0 || len >= kPathSize) return picture;  // does not fit: no such file
  }

  HANDLE h = CreateFileA(gFilePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return picture;
  // Starting from 0 means a read that delivers nothing leaves the picture unchanged.
  DWORD got = 0;
  ReadFile(h, gFileBytes, kFrameBytes, &got, nullptr);
  CloseHandle(h);
  if (got > kFrameBytes) got = kFrameBytes;
  // Little-endian pixels; an odd last byte replaces the low byte of its pixel.
  for (DWORD i = 0; i + 1 < got; i += 2) picture[i / 2] = FramePixel(gFileBytes[i] | (gFileBytes[i + 1] << 8));
  // With 5 bytes, pixels 0 and 1 are replaced whole and pixel 2 keeps its high byte. A full
  // picture is an even number of bytes, so an odd count is always shorter and the index stays
  // inside the picture.
  if (got & 1) picture[got / 2] = FramePixel((picture[got / 2] & 0xFF00) | gFileBytes[got - 1]);
  return picture;
}

FramePixel* NMPGrabFrame(int n) {
  if (n < 0 || n > 1) return nullptr;
  // With no picture presented yet, picture n keeps its contents, but GrabFrame is still set and
  // the pointer still returned.
  if (oldoutput != nullptr) std::memcpy(Picture(n), oldoutput, kFrameBytes);
  GrabFrame = n + 1;
  return Picture(n);
}

void NMPCreateBackground(void) {
  for (int r = 0; r < kFrameHeight; ++r) {
    // a climbs from 0 in the top row to 31 in the bottom row (478 / 15) while b falls from 31 to
    // 0, so each value fits a 5-bit colour field.
    const int a = (2 * r) / 15;
    const int b = 31 - a;
    for (int c = 0; c < kFrameWidth; ++c) {
      // Splits a and b between two colours by column. Row 120, column 160 has a = 16, b = 15, ac =
      // 8 and bc = 7, so picture 0 gets red 8, green 8, blue 8, stored as 0x2108.
      const int ac = (a * c) / kFrameWidth;
      const int bc = (b * c) / kFrameWidth;
      const int red0 = (a - ac) & 31, green0 = ac & 31, blue0 = (b - bc) & 31;
      const int red1 = ac & 31, green1 = (a - ac) & 31, blue1 = bc & 31;
      Picture(0)[r * kFrameWidth + c] = FramePixel(red0 | (green0 << 5) | (blue0 << 10));
      Picture(1)[r * kFrameWidth + c] = FramePixel(red1 | (green1 << 5) | (blue1 << 10));
    }
  }
}

void DDMergeTransparentMovie(const FramePixel* source, const FramePixel* background, void* destination, int, int,
                             int groupsAcross, int rowGroupsDown, int pitch, const uint32_t* table) {
  const uint8_t* src = reinterpret_cast<const uint8_t*>(source);
  const uint8_t* bg = reinterpret_cast<const uint8_t*>(background);
  uint8_t* dst = static_cast<uint8_t*>(destination);
  for (int row = 0; row < rowGroupsDown * 8; ++row) {
    const uint8_t* s = src + row * kSourceRowBytes;
    const uint8_t* b = bg + row * kSourceRowBytes;
    // The product is formed in ptrdiff_t, so a negative pitch also steps correctly through the
    // surface.
    uint8_t* d = dst + ptrdiff_t(row) * pitch;
    for (int g = 0; g < groupsAcross; ++g) {
      // Four steps of two pixels make one group of 8.
      for (int k = 0; k < 4; ++k, s += 4, b += 4, d += 4) {
        uint32_t w = Read2(s);
        uint32_t lo = w & 0xFFFF, hi = w >> 16;
        // The background is read only when at least one of the two pixels is a key colour. A
        // background pixel put in its place is not tested again, so a key colour there is
        // converted like any other.
        if (IsKey(lo) || IsKey(hi)) {
          const uint32_t under = Read2(b);
          if (IsKey(lo)) lo = under & 0xFFFF;
          if (IsKey(hi)) hi = under >> 16;
        }
        // The mask keeps the upper half of the first entry out of its neighbour, and the shift
        // drops the upper half of the second.
        Write2(d, (table[lo] & 0xFFFF) | (table[hi] << 16));
      }
    }
  }
}

void DDCnvImgFormat(const FramePixel* source, void* destination, int groupsAcross, int rowGroupsDown, int pitch,
                    const uint32_t* table) {
  const uint8_t* src = reinterpret_cast<const uint8_t*>(source);
  uint8_t* dst = static_cast<uint8_t*>(destination);
  for (int row = 0; row < rowGroupsDown * 8; ++row) {
    const uint8_t* s = src + row * kSourceRowBytes;
    uint8_t* d = dst + ptrdiff_t(row) * pitch;
    for (int g = 0; g < groupsAcross; ++g) {
      for (int k = 0; k < 4; ++k, s += 4, d += 4) {
        const uint32_t w = Read2(s);
        Write2(d, (table[w & 0xFFFF] & 0xFFFF) | (table[w >> 16] << 16));
      }
    }
  }
}

void DDCNVIMGFORMATP2(const FramePixel* source, void* destination, int groupsAcross, int rowGroupsDown, int pitch,
                      const uint32_t* table) {
  const uint8_t* src = reinterpret_cast<const uint8_t*>(source);
  uint8_t* dst = static_cast<uint8_t*>(destination);
  for (int row = 0; row < rowGroupsDown * 8; ++row) {
    const uint8_t* s = src + row * kSourceRowBytes;
    uint8_t* d = dst + ptrdiff_t(row) * pitch;
    // pitch has to span two surface rows here: for rows of 1,280 bytes the caller passes 2,560 and
    // the copy lands 1,280 bytes down.
    uint8_t* copy = d + pitch / 2;
    // The source advances 2 bytes while the destination advances 4, so 40 groups read 640 bytes
    // and fill 1,280 in each of the two rows.
    for (int i = 0; i < groupsAcross * 8; ++i, s += 2, d += 4, copy += 4) {
      FramePixel p;
      std::memcpy(&p, s, 2);
      const uint32_t v = table[p];
      std::memcpy(d, &v, 4);
      std::memcpy(copy, &v, 4);
    }
  }
}

void NMPMerge(FramePixel* frame, void* surface, int pitch, const uint32_t* table, int spare) {
  if (frame == nullptr || surface == nullptr || table == nullptr) return;
  // Numbers from 1 so that 0 can mean opaque; 2 selects Picture(1).
  const int n = nTransparentMovie;
  if (n == 1 || n == 2) {
    DDMergeTransparentMovie(frame, Picture(n - 1), surface, spare, spare, kFrameWidth / 8, kFrameHeight / 8, pitch,
                            table);
  } else {
    // Opaque; also a picture number past the two pictures.
    DDCnvImgFormat(frame, surface, kFrameWidth / 8, kFrameHeight / 8, pitch, table);
  }
}
