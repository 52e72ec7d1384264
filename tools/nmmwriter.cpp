// Writer of movie files (nmmwriter.h), both byte orders.
#include "nmmwriter.h"

#include <algorithm>

namespace tools {
namespace {

// Turns a movie held in memory as a list of hunks into the bytes of one file. NmmAddFrame and
// NmmAddHunk only append, so the order of the calls is the order in the file. The movie stays
// little-endian throughout: WriteNmm swaps copies of the payloads as it writes, so one movie can
// be written in both byte orders. The header is built from the hunk list, so the hunks must be
// complete before writing.
constexpr uint16_t kSwappedFlag = 0x0001;
constexpr uint16_t kSwappedFlagBothOrders = 0x0101;

uint16_t Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
uint32_t Swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }

// The swap comes ahead of a low-byte-first append: 0x0140 becomes 0x4001 and lands as 01 40.
void Put16(Bytes* out, uint16_t v, bool big) { PutU16(out, big ? Swap16(v) : v); }
void Put32(Bytes* out, uint32_t v, bool big) { PutU32(out, big ? Swap32(v) : v); }

// The caller keeps at + n within the payload; nothing is checked here.
void Reverse(Bytes* b, size_t at, size_t n) { std::reverse(b->begin() + long(at), b->begin() + long(at + n)); }

// A little-endian payload as the big-endian movie holds it.
Bytes BigEndianPayload(const NmmHunk& hunk, uint8_t encoding) {
  // Works on a copy, and a hunk that matches no case below is returned unchanged.
  Bytes p = hunk.payload;
  if (hunk.id == "BODY" && p.size() >= 4) {
    // Offsets A and B, then (B - A) / 4 bit-stream words from offset 4.
    const int a = int16_t(uint16_t(p[0] | p[1] << 8));
    const int b = int16_t(uint16_t(p[2] | p[3] << 8));
    // Both offsets are already decoded above; reversing them first would spoil the word count.
    Reverse(&p, 0, 2);
    Reverse(&p, 2, 2);
    // With A = 4 and B = 24 this gives 5 words, bytes 4 to 23. B at or below A gives 0, as a
    // negative difference would become a huge size_t.
    const size_t words = b > a ? size_t(b - a) / 4 : 0;
    // The second test stops at the end of the payload when the offsets promise more words than it
    // holds.
    for (size_t i = 0; i < words && 4 + 4 * i + 4 <= p.size(); ++i) Reverse(&p, 4 + 4 * i, 4);
  } else if (hunk.id == "YCCF") {
    // At most 11 words are swapped; bytes from 44 on stay as they are.
    for (size_t at = 0; at + 4 <= p.size() && at < 44; at += 4) Reverse(&p, at, 4);
  } else if (hunk.id == "AUDO" && encoding == 0) {
    // A last odd byte stays in place.
    for (size_t at = 0; at + 2 <= p.size(); at += 2) Reverse(&p, at, 2);
  }
  return p;
}

}  // namespace

void NmmAddHunk(NmmMovie* movie, const std::string& id, const Bytes& payload) {
  movie->hunks.push_back(NmmHunk{id, payload});
}

void NmmAddFrame(NmmMovie* movie, const NmmFrame& frame) {
  if (frame.hasYccf) NmmAddHunk(movie, "YCCF", frame.yccf);
  if (frame.hasAudio) NmmAddHunk(movie, "AUDO", frame.audio);
  for (const NmmHunk& h : frame.owner) movie->hunks.push_back(h);
  // Added even when empty, so counting "BODY" hunks counts every frame.
  NmmAddHunk(movie, "BODY", frame.body);
}

Bytes NmmHeaderPayload(const NmmMovie& movie, bool big) {
  const NmmHeader& h = movie.header;
  uint16_t frames = h.frameCount;
  uint32_t largest = h.largestHunk;
  // One pass finds both values, but a field the caller set to nonzero is kept.
  if (frames == 0 || largest == 0) {
    uint16_t bodies = 0;
    uint32_t most = 0;
    for (const NmmHunk& k : movie.hunks) {
      if (k.id == "BODY") ++bodies;
      // Sizes are taken before swapping, which never changes a length, so both byte orders get the
      // same value.
      most = std::max(most, uint32_t(k.payload.size()));
    }
    if (frames == 0) frames = bodies;
    if (largest == 0) largest = most;
  }
  // Bits 0 and 8 of the flags both mark a big-endian movie: clear in a
  // little-endian one.
  uint16_t flags = uint16_t(h.flags & ~kSwappedFlagBothOrders);
  // Only bit 0 is set again: flags of 0x0103 become 0x0002, then 0x0003 in a big-endian movie.
  if (big) flags |= kSwappedFlag;

  Bytes p;
  Put16(&p, 0, big);  // reserved
  Put16(&p, flags, big);
  Put16(&p, h.blocksAcross, big);
  Put16(&p, h.blocksDown, big);
  Put16(&p, h.blockWidth, big);
  Put16(&p, h.blockHeight, big);
  Put16(&p, h.frameRate, big);
  Put16(&p, frames, big);
  Put32(&p, largest, big);
  p.resize(p.size() + 32, 0);  // reserved, never swapped
  Put16(&p, h.sampleRate, big);
  PutU8(&p, h.encoding);
  PutU8(&p, h.channels);
  PutU16(&p, 0);  // reserved, never swapped
  Put16(&p, uint16_t(h.leadIn), big);
  Put16(&p, 0, big);
  Put16(&p, 0, big);
  return p;
}

Bytes WriteNmm(const NmmMovie& movie, bool big) {
  Bytes out;
  PutId(&out, "HIFF");
  PutU32(&out, 0);  // the container size, below
  PutId(&out, "HXMT");
  // Already in the requested order, so it does not go through BigEndianPayload.
  const Bytes header = NmmHeaderPayload(movie, big);
  PutId(&out, "HXMH");
  Put32(&out, uint32_t(header.size()), big);
  PutBytes(&out, header);
  for (const NmmHunk& h : movie.hunks) {
    const Bytes payload = big ? BigEndianPayload(h, movie.header.encoding) : h.payload;
    PutId(&out, h.id);
    Put32(&out, uint32_t(payload.size()), big);
    PutBytes(&out, payload);
  }
  // The first id and the size word itself are not counted: a movie without hunks is 84 bytes long
  // and stores 76.
  const uint32_t size = uint32_t(out.size() - 8);
  SetU32(&out, 4, big ? Swap32(size) : size);
  return out;
}

bool WriteNmmFile(const std::string& path, const NmmMovie& movie, bool big) {
  return WriteBytes(path, WriteNmm(movie, big));
}

}  // namespace tools
