// The movie file format (nmm.h): byte order, the start of a movie and the
// hunk walk over a streamer, bounded by the container size.
#include "media/nmm.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/byteorder.h"

// Decodes the start of a movie and then walks its hunks through a streamer, correcting byte order
// on the way. NMMReadStart has to run first: it fills the header and the count of container bytes
// left, which NMMNextHunk then reads and lowers. After each hunk head the caller must consume
// exactly the payload, for example with NMMSkip or NMMReadYCCF, or the next head is read from the
// wrong place. The header's flags decide the swapping of all later hunks.
void NMPHeaderFromBytes(const uint8_t* b, NMPHeader* h) {
  h->reserved0 = Le16(b + 0);
  h->flags = Le16(b + 2);
  h->blocksAcross = Le16(b + 4);
  h->blocksDown = Le16(b + 6);
  h->blockWidth = Le16(b + 8);
  h->blockHeight = Le16(b + 10);
  h->frameRate = Le16(b + 12);
  h->frameCount = Le16(b + 14);
  h->largestHunk = Le32(b + 16);
  std::memcpy(h->reserved20, b + 20, sizeof h->reserved20);
  h->sampleRate = Le16(b + 52);
  h->encoding = b[54];
  h->channels = b[55];
  h->reserved56 = Le16(b + 56);
  h->leadIn = int16_t(Le16(b + 58));
  h->reserved60 = Le16(b + 60);
  h->reserved62 = Le16(b + 62);
}

// Swapping is its own inverse, so a second call would undo the first.
void FlipNMHeader(NMPHeader* h) {
  for (uint16_t* f : {&h->reserved0, &h->flags, &h->blocksAcross, &h->blocksDown, &h->blockWidth, &h->blockHeight,
                      &h->frameRate, &h->frameCount, &h->sampleRate, &h->reserved60, &h->reserved62}) {
    *f = revshort(*f);
  }
  h->leadIn = int16_t(revshort(uint16_t(h->leadIn)));
  h->largestHunk = revlong(h->largestHunk);
}

// Testing both bytes keeps the answer the same before and after FlipNMHeader: 0x0100 becomes
// 0x0001 and still matches.
int NMPIsSwapped(const NMPHeader* h) { return (h->flags & kNMPSwappedTest) != 0; }

// Run it once per payload, since a second pass would misread the corrected offsets.
void FlipNMCBuf(void* body, uint32_t size) {
  if (body == nullptr || size < 4) return;
  uint8_t* p = static_cast<uint8_t*>(body);
  const uint16_t a = revshort(Le16(p));
  const uint16_t b = revshort(Le16(p + 2));
  PutLe16(p, a);
  PutLe16(p + 2, b);
  const int32_t span = int32_t(int16_t(b)) - int32_t(int16_t(a));
  if (span <= 0) return;
  // Offsets 0 and 40 in a 100-byte payload give min(10, 24) = 10 words; the second term keeps a
  // bad offset from reaching past the payload.
  const uint32_t words = std::min<uint32_t>(uint32_t(span) / 4, (size - 4) / 4);
  for (uint32_t i = 0; i < words; ++i) {
    uint8_t* w = p + 4 + 4 * i;
    PutLe32(w, revlong(Le32(w)));
  }
}

int NMMSkip(Streamer* s, uint32_t size) {
  while (size > 0) {
    // StreamerSkip takes an int, so 3,000,000,000 bytes go as 2,147,483,647 and then 852,516,353.
    const int piece = int(std::min<uint32_t>(size, uint32_t(INT_MAX)));
    const uint32_t before = s->position;
    StreamerSkip(s, piece);
    // The distance moved shows whether the skip was complete; unsigned subtraction stays right if
    // the position wraps.
    if (s->position - before != uint32_t(piece)) return 0;  // the file ended
    size -= uint32_t(piece);
  }
  return 1;
}

NMMStartResult NMMReadStart(Streamer* s, NMPHeader* header, int32_t* bytesLeft) {
  *bytesLeft = 0;
  uint8_t head[12];
  if (!StreamerRead(s, head, sizeof head)) return NMM_START_SHORT;
  if (Le32(head) != NMM_ID_HIFF && Le32(head + 8) != NMM_ID_HXMT) return NMM_START_BAD_HEAD;
  uint32_t containerSize = Le32(head + 4);

  uint8_t hunk[8];
  if (!StreamerRead(s, hunk, sizeof hunk)) return NMM_START_SHORT;
  if (Le32(hunk) != NMM_ID_HXMH) return NMM_START_NO_HEADER;
  uint32_t headerSize = Le32(hunk + 4);
  // A big-endian size of 64 reads as 0x40000000, far above the limit. The container size was read
  // before this was known, so it is turned here too.
  if (headerSize > kNMMBigEndianSizeTest) {
    headerSize = revlong(headerSize);
    containerSize = revlong(containerSize);
  }

  // A longer payload: its first 64 bytes are the header and the rest is
  // skipped, while it lies inside the container; a shorter one leaves the
  // remaining fields 0.
  uint8_t bytes[kNMPHeaderBytes] = {};
  const uint32_t take = std::min(headerSize, kNMPHeaderBytes);
  if (!StreamerRead(s, bytes, int(take))) return NMM_START_SHORT;
  // Worked in 64 bits so it can go negative: container 100 and header 120 give -32, the excess is
  // not skipped, and the first NMMNextHunk returns 0.
  const int64_t left = int64_t(containerSize) - 12 - int64_t(headerSize);
  if (headerSize > take && left >= 0 && !NMMSkip(s, headerSize - take)) return NMM_START_SHORT;

  NMPHeaderFromBytes(bytes, header);
  // The flags are tested separately from the size check above, which corrected only the two sizes.
  if (NMPIsSwapped(header)) FlipNMHeader(header);
  *bytesLeft = int32_t(containerSize - 12u - headerSize);  // as a signed 32-bit count
  return NMM_START_OK;
}

int NMMNextHunk(Streamer* s, const NMPHeader* header, int32_t* bytesLeft, NMMHunkHeader* hunk) {
  if (*bytesLeft <= 0) return 0;
  uint8_t head[8];
  if (!StreamerRead(s, head, sizeof head)) {
    *bytesLeft = 0;
    return 0;
  }
  hunk->id = Le32(head);
  hunk->size = Le32(head + 4);
  // With 100 bytes left, a size of 92 leaves 0 and a size of 200 leaves -108; either way the next
  // call ends the walk.
  if (NMPIsSwapped(header)) hunk->size = revlong(hunk->size);
  // A hunk that starts inside the container is offered even when its
  // payload runs past the container's end; it is then the last.
  const int64_t after = int64_t(*bytesLeft) - 8 - int64_t(hunk->size);
  *bytesLeft = int32_t(std::max<int64_t>(after, INT32_MIN));
  return 1;
}

int NMMReadYCCF(Streamer* s, const NMPHeader* header, uint32_t size, YCCFRecord* record) {
  uint8_t bytes[kYCCFBytes];
  const uint32_t take = std::min(size, kYCCFBytes);
  if (!StreamerRead(s, bytes, int(take))) return 0;
  // The excess is consumed so that the streamer stands at the next hunk head.
  if (size > take && !NMMSkip(s, size - take)) return 0;
  if (take < kYCCFBytes) return 0;
  // Built in a local, so a failed read cannot leave the caller's matrix half replaced.
  YCCFRecord r;
  for (int i = 0; i < 9; ++i) {
    const uint32_t w = Le32(bytes + 4 * i);
    // Copies the bit pattern without converting its value; any byte swap follows once all the
    // fields are in place.
    std::memcpy(&r.matrix[i], &w, sizeof w);
  }
  r.yoffset = int32_t(Le32(bytes + 36));
  r.coffset = int32_t(Le32(bytes + 40));
  if (NMPIsSwapped(header)) FlipYCrCbCoeffs(&r);
  *record = r;
  return 1;
}
