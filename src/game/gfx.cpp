// The game's graphics banks (see gfx.h): loading a bank's picture, palettes
// and bundle, checking and relocating its frames, and the frame tables.
#include "game/gfx.h"

#include <algorithm>
#include <array>

#include "display/nxn.h"
#include "display/vmc.h"
#include "engine/rbh.h"
#include "framework/ob.h"

const NxNFrame* gfx_frames[kGfxFrames];
const NxNFrame* RoomFrames[kRoomFrames];
const NxNFrame* CreditFrames[kCreditFrames];

const NxNFrame* const* const SharkFrames = RoomFrames + kRoomSharkFirst;
const NxNFrame* const* const HeadsFrames = RoomFrames + kRoomHeadsFirst;
const NxNFrame* const* const CardFrames = RoomFrames + kRoomCardFirst;
const NxNFrame* const* const Duck2Frames = RoomFrames + kRoomDuck2First;
const NxNFrame* const* const CarRaceFrames = RoomFrames + kRoomCarRaceFirst;
const NxNFrame* const* const HorseRaceFrames = RoomFrames + kRoomHorseRaceFirst;
const NxNFrame* const* const ClownFrames = RoomFrames + kRoomClownFirst;
const NxNFrame* const* const LedgeFrames = RoomFrames + kRoomLedgeFirst;
const NxNFrame* const* const CompuBrickFrames = RoomFrames + kRoomCompuBrickFirst;
const NxNFrame* const* const BoardFrames = RoomFrames + kRoomBoardFirst;
const NxNFrame* const* const SubFrames = RoomFrames + kRoomSubFirst;
const NxNFrame* const* const RockFrames = RoomFrames + kRoomRockFirst;

RBHDirectory* rbhgfx = nullptr;
RBHDirectory* rbhRoom = nullptr;
RBHDirectory* rbhCredit = nullptr;

const int32_t anim8s = int32_t(kGfxBank.tableOffset);

const char VMCFiles[] = "E:\\QUELFIRE\\ART\\GFX\\GFX";
const char CLUTFiles[] = "E:\\QUELFIRE\\ART\\GFX\\GFXPAL.VMP";
const char RBHFiles[] = "E:\\QUELFIRE\\ART\\GFX\\GFX.RBH";

namespace {

// One bank: its three file names, its place, and the globals it fills.
struct Bank {
  const char* picture;  // base name of the .VMC and .VMP files
  const char* palette;  // the palette file moved to the bank's CLUT row
  const char* bundle;
  const BankPlace* place;
  const NxNFrame** frames;  // place->frames entries
  RBHDirectory** loaded;
};

const Bank kMainBank{VMCFiles, CLUTFiles, RBHFiles, &kGfxBank, gfx_frames, &rbhgfx};
const Bank kRoomBankFiles{"E:\\QUELFIRE\\ART\\GFX\\ROOM", "E:\\QUELFIRE\\ART\\GFX\\ROOMPAL.VMP",
                          "E:\\QUELFIRE\\ART\\GFX\\ROOM.RBH", &kRoomBank, RoomFrames, &rbhRoom};
const Bank kCreditBankFiles{"E:\\QUELFIRE\\ART\\GFX\\CRED", "E:\\QUELFIRE\\ART\\GFX\\CREDPAL.VMP",
                            "E:\\QUELFIRE\\ART\\GFX\\CRED.RBH", &kCreditBank, CreditFrames, &rbhCredit};

constexpr int kMostFrames = std::max({kGfxFrames, kRoomFrames, kCreditFrames});

// The frame words of the bank being loaded, with their terminator: the
// relocation runs from this copy, so that nothing it writes into the
// bundle can change which frames it visits.
std::array<uint32_t, kMostFrames + 1> g_words;

void Unload(const Bank& bank) {
  FreeRBHFile(*bank.loaded);
  *bank.loaded = nullptr;
  std::fill(bank.frames, bank.frames + bank.place->frames, nullptr);
}

// The bytes a frame record takes: its header and its tiles.
uintptr_t FrameEnd(const NxNFrame* f) {
  return reinterpret_cast<uintptr_t>(f) + sizeof(NxNFrame) + uintptr_t(f->count) * sizeof(NxNTile);
}

// TRUE when no two of the first n frames overlap, unless they are the same
// record (a table may name one frame twice): relocating one frame's tiles
// must not rewrite another frame's header or tiles.
bool FramesApart(int n) {
  std::array<uintptr_t, kMostFrames> sorted{};
  for (int i = 0; i < n; ++i) sorted[size_t(i)] = reinterpret_cast<uintptr_t>(RBHPointer(g_words[size_t(i)]));
  std::sort(sorted.begin(), sorted.begin() + n);
  for (int i = 1; i < n; ++i) {
    const uintptr_t prev = sorted[size_t(i - 1)], cur = sorted[size_t(i)];
    if (cur != prev && FrameEnd(reinterpret_cast<const NxNFrame*>(prev)) > cur) return false;
  }
  return true;
}

// The bundle's frame table when it is fit to use: it starts inside the
// first block, it and every frame it names lie inside the bundle's blocks,
// it holds at least the frames the game indexes, and those do not overlap.
// Fills g_words with those frames and a terminator.
const uint32_t* CheckedTable(const RBHDirectory* bundle, const BankPlace& place) {
  if (bundle->count < 1) return nullptr;
  const RBHEntry& first = bundle->entry[0];
  if (first.data == 0 || first.size < sizeof(uint32_t) || place.tableOffset > first.size - sizeof(uint32_t))
    return nullptr;
  const auto* table =
      reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(RBHPointer(first.data)) + place.tableOffset);
  if (!NxNFramesInBundle(bundle, table)) return nullptr;
  for (int i = 0; i < place.frames; ++i) {
    if (table[i] == 0) return nullptr;  // the table ends too soon
    g_words[size_t(i)] = table[i];
  }
  g_words[size_t(place.frames)] = 0;
  if (!FramesApart(place.frames)) return nullptr;
  return table;
}

void Load(const Bank& bank) {
  Unload(bank);
  const BankPlace& place = *bank.place;
  CDReadVRAM(bank.picture);
  CDReadCLUTXY(bank.palette, 0, place.cy);
  RBHDirectory* bundle = LoadRBHFile(bank.bundle);
  if (bundle == nullptr) return;
  if (CheckedTable(bundle, place) == nullptr) {
    FreeRBHFile(bundle);
    return;
  }
  VramAddjustNxNSprFrames(g_words.data(), place.vx, place.vy, 2, 0, place.cy);
  for (int i = 0; i < place.frames; ++i)
    bank.frames[i] = static_cast<const NxNFrame*>(RBHPointer(g_words[size_t(i)]));
  *bank.loaded = bundle;
}

}  // namespace

void LoadGFX(void) { Load(kMainBank); }

void LoadRoomGFX(void) { Load(kRoomBankFiles); }

void LoadCreditGFX(void) { Load(kCreditBankFiles); }

void UnloadCreditGFX(void) { Unload(kCreditBankFiles); }

void UnloadRoomGFX(void) { Unload(kRoomBankFiles); }

void ob_set_GFX(Ob* ob, int frame) {
  if (ob == nullptr || frame < 0 || frame >= kGfxFrames) return;
  const FrameDef& d = gfx_frame_def[size_t(frame)];
  ob_set_img(ob, gfx_frames[frame]);
  ob_set_pixh(ob, int16_t(ob_get_type(ob) == OB_PLAIN ? d.height : d.height - 1));
  ob_set_pixw(ob, int16_t(d.width));
}
