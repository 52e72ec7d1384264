// The movie file format (".NMM"): a HIFF container "HXMT" holding the
// 64-byte movie header in a "HXMH" hunk, then hunks in playing order:
// "BODY" video frames, "AUDO" sound, "YCCF" colour matrices and the owner's
// own hunks ("DATA", "CRET", "SYNC", ...). Little-endian; a big-endian twin
// is recognised by the size of its header hunk and by the header's
// NMP_FLAG_SWAPPED. Hunk ids are never swapped.
//
// The reading here goes through a streamer (streamer.h), front to back, and
// is bounded by the container size: hunks are read while the container has
// bytes left, so the last one may run past its end (it is read as far as
// the file holds it), and no hunk that starts after that end is read.
#pragma once

#include <cstdint>

#include "engine/byteorder.h"
#include "display/colorspace.h"
#include "media/streamer.h"

// A hunk id: four characters in file order, the first in the lowest byte.
constexpr uint32_t NMMId(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t NMM_ID_HIFF = NMMId('H', 'I', 'F', 'F');
constexpr uint32_t NMM_ID_HXMT = NMMId('H', 'X', 'M', 'T');
constexpr uint32_t NMM_ID_HXMH = NMMId('H', 'X', 'M', 'H');
constexpr uint32_t NMM_ID_BODY = NMMId('B', 'O', 'D', 'Y');
constexpr uint32_t NMM_ID_AUDO = NMMId('A', 'U', 'D', 'O');
constexpr uint32_t NMM_ID_YCCF = NMMId('Y', 'C', 'C', 'F');
constexpr uint32_t NMM_ID_DATA = NMMId('D', 'A', 'T', 'A');
constexpr uint32_t NMM_ID_CRET = NMMId('C', 'R', 'E', 'T');
constexpr uint32_t NMM_ID_SYNC = NMMId('S', 'Y', 'N', 'C');

constexpr uint16_t NMP_FLAG_SWAPPED = 0x0001;    // the file is big-endian
constexpr uint16_t NMP_FLAG_NO_LEADIN = 0x0002;  // no silent lead-in before the sound
constexpr uint16_t NMP_FLAG_NO_SYNC = 0x0004;    // paced by the movie timer alone
// NMP_FLAG_SWAPPED in either byte order.
constexpr uint16_t kNMPSwappedTest = 0x0101;

constexpr uint32_t kNMPHeaderBytes = 64;
constexpr uint32_t kYCCFBytes = 44;
// A header hunk size above this, read little-endian, marks a big-endian file.
constexpr uint32_t kNMMBigEndianSizeTest = 0x10000;

// The movie header, the payload of "HXMH" (fields at their file offsets).
struct NMPHeader {
  uint16_t reserved0;      // 0
  uint16_t flags;          // 2: NMP_FLAG_*
  uint16_t blocksAcross;   // 4
  uint16_t blocksDown;     // 6
  uint16_t blockWidth;     // 8, pixels
  uint16_t blockHeight;    // 10
  uint16_t frameRate;      // 12: frames per second x 256
  uint16_t frameCount;     // 14
  uint32_t largestHunk;    // 16: largest hunk payload, 0 = none
  uint8_t reserved20[32];  // 20
  uint16_t sampleRate;     // 52, Hz
  uint8_t encoding;        // 54: NMP_AUDIO_*
  uint8_t channels;        // 55
  uint16_t reserved56;     // 56, never swapped
  int16_t leadIn;          // 58: sound lead-in, ms
  uint16_t reserved60;     // 60
  uint16_t reserved62;     // 62
};
static_assert(sizeof(NMPHeader) == kNMPHeaderBytes, "NMPHeader is the 64-byte hunk payload");

// The 8-byte head of every hunk.
struct NMMHunkHeader {
  uint32_t id;
  uint32_t size;  // payload bytes
};

// The player's names of the 32- and 16-bit byte swaps.
inline uint32_t revlong(uint32_t v) { return Swap32(v); }
inline uint16_t revshort(uint16_t v) { return Swap16(v); }

// The header as its 64 bytes read little-endian, field by field.
void NMPHeaderFromBytes(const uint8_t* bytes, NMPHeader* header);
// Byte-swaps the header's 16-bit fields at 0..14, 52, 58, 60 and 62 and its
// 32-bit field at 16 (not 20..51, 54, 55 or 56).
void FlipNMHeader(NMPHeader* header);
// The movie is big-endian: its flags have NMP_FLAG_SWAPPED in either order.
int NMPIsSwapped(const NMPHeader* header);
// Byte-swaps a big-endian "BODY" payload of `size` bytes in place: the two
// 16-bit offsets, then (B - A) / 4 32-bit words from offset 4, as far as
// the payload holds them. The colour bytes stay.
void FlipNMCBuf(void* body, uint32_t size);

enum NMMStartResult : int {
  NMM_START_OK = 0,
  NMM_START_BAD_HEAD = 1,    // neither "HIFF" nor "HXMT"
  NMM_START_NO_HEADER = 2,   // the first hunk is not "HXMH"
  NMM_START_SHORT = 3,       // the file ended inside the head or the header
};

// The start of a movie: the 12-byte head (accepted with "HIFF" or "HXMT"),
// the "HXMH" hunk (big-endian when its size reads above 0x10000), the header
// (the first 64 bytes of the payload, zero-filled when shorter, the rest
// skipped; swapped when NMPIsSwapped) and the bytes left in the container
// after it (container size - 12 - header payload size, signed).
NMMStartResult NMMReadStart(Streamer* s, NMPHeader* header, int32_t* bytesLeft);

// The head of the next hunk while the container has bytes left (its size
// swapped in a big-endian movie); takes 8 + size from *bytesLeft, which goes
// to 0 or below when the hunk reaches or passes the container's end. 0 at
// the container's end, or when the file ends inside the head (*bytesLeft is
// then 0 and nothing more is read).
int NMMNextHunk(Streamer* s, const NMPHeader* header, int32_t* bytesLeft, NMMHunkHeader* hunk);

// Skips `size` payload bytes; 0 when the file ended first.
int NMMSkip(Streamer* s, uint32_t size);

// Reads a "YCCF" payload of `size` bytes: the first 44 bytes into *record
// (swapped in a big-endian movie), the rest skipped. 1 for a whole record;
// 0 for a shorter payload or a file that ended (*record is then untouched).
int NMMReadYCCF(Streamer* s, const NMPHeader* header, uint32_t size, YCCFRecord* record);
