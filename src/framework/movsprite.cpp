// The movie-frame sprites (see movsprite.h). The records and images come
// from the movie file, so every insertion is measured before it writes: the
// whole image must lie in the ring buffer, its rows in texture memory and its
// CLUT in the registry, or the slot stays invalid and nothing is written.
#include "framework/movsprite.h"

#include <cstddef>

#include "display/display.h"
#include "display/frame.h"
#include "display/texmem.h"
#include "engine/scan.h"
#include "framework/gamehooks.h"
#include "framework/movieglue.h"
#include "framework/plotfn.h"

FrameObject Objects1[kFrameObjects];
FrameObject Objects2[kFrameObjects];
FrameObject* Objects = Objects1;
int tpage_dblbuf = 0;

int16_t validObjects = 0;
uint8_t SegPlay = 0;

namespace {

constexpr uint32_t kPaletteBytes = 32;  // 16 FramePixel colours
constexpr int kPaletteColours = 16;
constexpr uint32_t kTextureRowBytes = kTexturePageSide;
constexpr int kExitCommand = 101;

// The five single-colour CLUTs: colour 0 see-through, every other one the
// colour.
struct FixedClut {
  ClutId id;
  int16_t count;
  FramePixel colour;
};
constexpr FixedClut kFixedCluts[] = {
    {WHITE_CLUT, 16, 0x7FFF}, {RED_CLUT, 256, 0x001F},    {GREEN_CLUT, 256, 0x03E0},
    {BLUE_CLUT, 256, 0x7C00}, {YELLOW_CLUT, 256, 0x03FF},
};

bool ValidSlot(int slot) { return slot >= 0 && slot < kFrameObjects; }

// Output words of one row: two texels each.
int RowWords(int w) { return (w + 1) / 2; }

// Byte offset of `p` inside [base, base + size), or -1 when it lies outside.
int64_t OffsetIn(const uint8_t* p, const uint8_t* base, uint32_t size) {
  if (p == nullptr || base == nullptr) return -1;
  const uintptr_t a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(base);
  if (a < b || a - b >= size) return -1;
  return int64_t(a - b);
}

// Walks the runs of `rows` rows of `words` words each from `src` without
// reading at or past `end`: true when every run lies before it.
bool RunsFit(const uint8_t* src, const uint8_t* end, int rows, int words) {
  for (int r = 0; r < rows; ++r) {
    int made = 0;
    while (made < words) {
      if (src >= end) return false;
      const int c = int8_t(*src++);
      if (c < 0) {
        if (src >= end) return false;
        ++src;
        made -= c;
      } else {
        if (end - src < c) return false;
        src += c;
        made += c;
      }
    }
  }
  return true;
}

// Writes one word (two texels, the first at the lower address) at byte
// `off` of texture memory, dropped when it would pass the end.
inline void PutWord(uint64_t off, uint8_t byte) {
  if (off + 2 > kVramBytes) return;
  const uint16_t e = nib2char[byte];
  bitmap[off] = uint8_t(e & 0xFF);
  bitmap[off + 1] = uint8_t(e >> 8);
}

// The registered CLUT of an id, writable: the registry owns it, the slot
// fills its colours.
Clut* SlotClut(int id) { return const_cast<Clut*>(ClutLookup(id)); }

FrameObject* FilledLast() { return Objects == Objects1 ? Objects2 : Objects1; }

}  // namespace

// ------------------------------------------------------------ CLUTs

void InitCreatureCluts(void) {
  for (int n = 0; n < 2 * kFrameObjects; ++n) {
    Clut* clut = AllocateClut(kPaletteColours, int16_t(FrameObjectClut(0, n)));
    if (clut != nullptr && !AddClut(ClutIDTable, ClutPointerTable, clut)) FreeClut(clut);
  }
  for (const FixedClut& f : kFixedCluts) {
    Clut* clut = AllocateClut(f.count, f.id);
    if (clut == nullptr) continue;
    if (!AddClut(ClutIDTable, ClutPointerTable, clut)) {
      FreeClut(clut);
      continue;
    }
    clut->colour[0] = PIXEL_TRANSPARENT;
    for (int i = 1; i < f.count; ++i) clut->colour[i] = f.colour;
  }
}

// ------------------------------------------------------------ decoding

void ASM_UnRunLength(FrameObject* slot) {
  if (slot == nullptr || slot->w <= 0 || slot->h <= 0) return;
  const int64_t srcOff = OffsetIn(slot->src, ringBuffer, kRingBufferBytes);
  const int64_t destOff = OffsetIn(slot->dest, bitmap, kVramBytes);
  if (srcOff < 0 || destOff < 0 || uint64_t(srcOff) + kPaletteBytes > kRingBufferBytes) return;
  const uint8_t* src = slot->src + kPaletteBytes;
  const uint8_t* const end = ringBuffer + kRingBufferBytes;
  const int words = RowWords(slot->w);
  uint64_t row = uint64_t(destOff);
  for (int r = 0; r < slot->h; ++r, row += kTextureRowBytes) {
    uint64_t at = row;
    int made = 0;
    // The last run of a row may make more words than the row needs; they
    // land on along the texture row.
    while (made < words) {
      if (src >= end) return;
      const int c = int8_t(*src++);
      if (c < 0) {
        if (src >= end) return;
        const uint8_t b = *src++;
        for (int i = 0; i < -c; ++i, at += 2) PutWord(at, b);
        made -= c;
      } else {
        if (end - src < c) return;
        for (int i = 0; i < c; ++i, at += 2) PutWord(at, *src++);
        made += c;
      }
    }
  }
}

void unRunLength(FrameObject* slot) { ASM_UnRunLength(slot); }

// ------------------------------------------------------------ slots

void objInsert(const AlienRecord* record, int16_t slot) {
  if (record == nullptr || !ValidSlot(slot)) return;
  FrameObject& f = Objects[slot];
  const int t = tpage_dblbuf;
  const int clutId = FrameObjectClut(t, slot);

  // Measure everything first: a record that does not fit writes nothing.
  const uint32_t srcOff = 16u * record->image;
  const int w = record->w, h = record->h;
  const int u = 4 * record->column, v = record->row;
  const int page = u / 256 + kFrameObjectPage + 2 * t;
  const uint64_t destOff = uint64_t(page) * kTexturePageBytes + uint64_t(v) * kTextureRowBytes + uint64_t(u % 256);
  Clut* clut = SlotClut(clutId);
  const bool fits =
      ringBuffer != nullptr && bitmap != nullptr && clut != nullptr && w > 0 && h > 0 &&
      srcOff + kPaletteBytes <= kRingBufferBytes &&
      destOff + uint64_t(h - 1) * kTextureRowBytes + 2u * uint64_t(RowWords(w)) <= kVramBytes &&
      RunsFit(ringBuffer + srcOff + kPaletteBytes, ringBuffer + kRingBufferBytes, h, RowWords(w));
  if (!fits) {
    f.active = 0;
    f.valid = 0;
    return;
  }

  f.slot = slot;
  f.id = record->id;
  f.src = ringBuffer + srcOff;

  for (int i = 0; i < kPaletteColours; ++i)
    clut->colour[i] = FramePixel(f.src[2 * i] | (f.src[2 * i + 1] << 8));
  f.clut = int16_t(f.flash ? WHITE_CLUT : clutId);

  f.x = record->x;
  f.y = record->y;
  f.w = record->w;
  f.h = record->h;
  f.rowbytes = int16_t(((w + 7) & ~7) / 2);
  f.packedsize = int32_t(h) * f.rowbytes;
  f.paddedsize = (f.packedsize + 31) & ~31;

  f.u = int16_t(u);
  f.v = int16_t(v);
  f.tpage = int16_t(page);
  f.dest = bitmap + destOff;

  ASM_UnRunLength(&f);

  f.active = 0;
  f.flash = 0;
  f.drawn = 0;
  f.valid = 1;
  f.frame = CurFrameDisplayed;
}

void setActive(int16_t slot, uint8_t value) {
  if (ValidSlot(slot)) Objects[slot].active = value;
}

void setFlash(int16_t slot, uint8_t value) {
  if (ValidSlot(slot)) Objects[slot].flash = value;
}

void setValid(int16_t slot, uint8_t value) {
  if (ValidSlot(slot)) Objects[slot].valid = value;
}

void processObjs(void) {
  for (int s = 0; s < kFrameObjects; ++s) {
    Objects[s].active = 0;
    Objects[s].valid = 0;
  }
  if (SegPlay) {
    AlienBlock* block = pAlienData;
    ProcessFrameObjects(0, block);
    if (block != nullptr) validObjects = 1;
  } else {
    validObjects = 0;
    pAlienData = nullptr;
    ProcessFrameObjects(0, nullptr);
  }
  Objects = FilledLast();
  tpage_dblbuf = 1 - tpage_dblbuf;
}

void do_blit_objs(Viewport* vp) {
  FrameObject* last = FilledLast();
  for (int s = 0; s < kFrameObjects; ++s) {
    if (last[s].valid) drawObjSprite(vp, &last[s]);
  }
  for (int s = 0; s < kFrameObjects; ++s) last[s].drawn = 1;
}

// ------------------------------------------------------------ services

int ButtonPressed(void) {
  if (AnyKeyPressed() != 0) return 1;
  if (MouseEvent(MOUSE_EV_LBUTTON)) return 1;
  if (JoyEvent(0, JOY_EV_BUTTON1)) return 1;
  return 0;
}

void QuitGame(void) { SendMessage(hwndApp, WM_COMMAND, kExitCommand, 0); }

void PBKIdle(void) {
  MSG msg;
  while (PeekMessage(&msg, hwndApp, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void start_please_wait(void) {}
void stop_please_wait(void) {}
