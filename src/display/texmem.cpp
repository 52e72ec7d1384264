// Texture memory and the CLUT registry (see texmem.h). Every CLUT is one
// block of the C allocator, so the registry releases a replaced CLUT the same
// way whoever made it.
#include "display/texmem.h"

#include <cstdlib>
#include <cstring>

#include "engine/winutils.h"

// Holds the texture pages and finds a CLUT from its id in two steps: the id table gives a slot, 0
// meaning none, and the pointer table gives the CLUT in that slot. Slot 0 of the pointer table is
// no CLUT but a cursor, the address of the slot last handed out, which AddClut moves on for each
// new id. setup_bitmap creates whichever tables are still absent and then the page memory.
// DestroyCluts needs both tables, so it has to run before DestroyClutData.
uint8_t* bitmap = nullptr;
int16_t* ClutIDTable = nullptr;
Clut** ClutPointerTable = nullptr;

namespace {

// The allocation behind `bitmap`, kept so that it stays reachable.
uint8_t* g_vramBlock = nullptr;

// Colours every CLUT block has room for: one per 8-bit texel.
constexpr int kMinClutColours = 256;

// A slot's address dressed as a Clut pointer so that it fits in the table; it must not be followed
// as a CLUT.
Clut* CursorValue(Clut** table, int slot) { return reinterpret_cast<Clut*>(&table[slot]); }

}  // namespace

int ClutCursorSlot(Clut* const* pointerTable) {
  auto cursor = reinterpret_cast<Clut* const*>(pointerTable[0]);
  // The cursor is an absolute address, so the table cannot be copied or moved without rewriting
  // slot 0.
  return int(cursor - pointerTable);
}

int16_t* CreateClutIDTable(void) { return static_cast<int16_t*>(std::calloc(kClutIds, sizeof(int16_t))); }

Clut** CreateClutPointerTable(void) {
  auto table = static_cast<Clut**>(std::calloc(kClutPointerSlots, sizeof(Clut*)));
  // Starting at slot 1 puts the first CLUT added in slot 2.
  if (table != nullptr) table[0] = CursorValue(table, 1);
  return table;
}

void DestroyClutIDTable(int16_t* table) { std::free(table); }
void DestroyClutPointerTable(Clut** table) { std::free(table); }

void InitClutData(int16_t** idTable, Clut*** pointerTable) {
  *idTable = CreateClutIDTable();
  *pointerTable = CreateClutPointerTable();
}

// Frees the tables alone; CLUTs still registered would be left without an owner.
void DestroyClutData(int16_t* idTable, Clut** pointerTable) {
  if (idTable != nullptr) DestroyClutIDTable(idTable);
  if (pointerTable != nullptr) DestroyClutPointerTable(pointerTable);
}

void DestroyCluts(int16_t* idTable, Clut** pointerTable) {
  if (idTable == nullptr || pointerTable == nullptr) return;
  for (int id = 0; id < kClutIds; id++) {
    int slot = idTable[id];
    if (slot == 0) continue;
    if (slot >= kFirstClutSlot && slot <= kLastClutSlot) {
      if (pointerTable[slot] == nullptr)
        ErrorBox(nullptr, "++++++++++++++Bad clut pointer about to be freed");
      else
        FreeClut(pointerTable[slot]);
      pointerTable[slot] = nullptr;
    }
    idTable[id] = 0;
  }
  // All ids are cleared by now, so numbering can restart and the same tables can be filled again.
  pointerTable[0] = CursorValue(pointerTable, 1);
}

uint8_t* setup_bitmap(void) {
  if (bitmap != nullptr) return bitmap;
  if (ClutIDTable == nullptr) ClutIDTable = CreateClutIDTable();
  if (ClutPointerTable == nullptr) ClutPointerTable = CreateClutPointerTable();
  if (ClutIDTable == nullptr || ClutPointerTable == nullptr) return nullptr;
  g_vramBlock = static_cast<uint8_t*>(std::calloc(kTexturePages + 1, kTexturePageBytes));
  if (g_vramBlock == nullptr) return nullptr;
  // Up to the next 65,536-byte boundary: 32 whole pages still fit.
  uintptr_t start = (reinterpret_cast<uintptr_t>(g_vramBlock) & ~uintptr_t(0xFFFF)) + kTexturePageBytes;
  // A block at 0x12340010 gives 0x12350000. One already on a boundary still moves up a whole page,
  // which the extra page allocated pays for.
  bitmap = g_vramBlock + (start - reinterpret_cast<uintptr_t>(g_vramBlock));
  return bitmap;
}

Clut* AllocateClut(int16_t count, int16_t id) {
  Clut* clut = nullptr;
  // A negative count skips the allocation and takes the same error path as a failed one.
  if (count >= 0) {
    // A CLUT of 16 colours still gets room for 256, so an 8-bit texel can index it without a range
    // check.
    int room = count > kMinClutColours ? count : kMinClutColours;
    clut = static_cast<Clut*>(std::calloc(1, sizeof(Clut) + size_t(room) * sizeof(FramePixel)));
  }
  if (clut == nullptr) {
    ErrorBox(nullptr, "Failed to allocate memory for clut ID=%d", id);
    return nullptr;
  }
  clut->count = count;
  clut->id = id;
  // Texels past the colours show nothing.
  for (int i = count; i < kMinClutColours; i++) clut->colour[i] = PIXEL_TRANSPARENT;
  return clut;
}

void FreeClut(Clut* clut) { std::free(clut); }

// On TRUE the registry owns the CLUT and will free it; on FALSE it stays with the caller.
BOOL AddClut(int16_t* idTable, Clut** pointerTable, Clut* clut) {
  if (idTable == nullptr || pointerTable == nullptr || clut == nullptr) return FALSE;
  int id = clut->id;
  if (id < 0 || id >= kClutIds) return FALSE;
  int slot = idTable[id];
  // A known id keeps its slot and the cursor stands still, so replacing works even when the table
  // is full.
  if (slot != 0) {
    if (pointerTable[slot] == nullptr)
      ErrorBox(nullptr, "++++++++++++++Bad clut pointer about to be freed ooh boy!!");
    else if (pointerTable[slot] != clut)  // the same CLUT again: keep it
      FreeClut(pointerTable[slot]);
    pointerTable[slot] = clut;
    return TRUE;
  }
  int next = ClutCursorSlot(pointerTable) + 1;
  if (next > kLastClutSlot) {
    ErrorBox(nullptr, "Clut Pointer table over-run");
    return FALSE;
  }
  pointerTable[0] = CursorValue(pointerTable, next);
  pointerTable[next] = clut;
  idTable[id] = int16_t(next);
  return TRUE;
}

// The pointer returned is borrowed: it goes stale once the id is given another CLUT or
// DestroyCluts runs.
const Clut* ClutLookup(int32_t id) {
  if (ClutIDTable == nullptr || ClutPointerTable == nullptr || id < 0 || id >= kClutIds) return nullptr;
  int slot = ClutIDTable[id];
  if (slot < kFirstClutSlot || slot > kLastClutSlot) return nullptr;
  return ClutPointerTable[slot];
}

const FramePixel* ClutColours(int32_t id) {
  const Clut* clut = ClutLookup(id);
  return clut != nullptr ? clut->colour : nullptr;
}
