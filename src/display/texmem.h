// Texture memory and the CLUT registry: the emulated video memory of 8-bit
// texels (`bitmap`, 32 texture pages of 256 x 256) that sprites and textured
// polygons sample, and the two tables through which a CLUT's 16-bit key
// (`ClutId`) finds its colours. Created once by setup_bitmap at display
// start-up and kept until the program ends.
#pragma once

#include <cstdint>

#include "display/frame.h"

// ------------------------------------------------------------ texture memory

constexpr int kTexturePages = 32;
constexpr int kTexturePageSide = 256;                             // texels across and rows down
constexpr uint32_t kTexturePageBytes = 65536;                     // one page
constexpr uint32_t kVramBytes = kTexturePages * kTexturePageBytes;  // 2,097,152

// The word view: texture memory as a picture of 2048 16-bit words across by
// 512 rows, 16 pages across and 2 down.
constexpr int kVramWordColumns = 2048;
constexpr int kVramRows = 512;

// One page: the texel at column u, row v is texel[v][u].
struct TexturePage {
  uint8_t texel[kTexturePageSide][kTexturePageSide];
};
static_assert(sizeof(TexturePage) == kTexturePageBytes);

// The 32 pages, consecutive; the first starts on a 65,536-byte boundary.
// NULL until setup_bitmap has run.
extern uint8_t* bitmap;

// The page and byte offset in it of word column x, row y of the word view.
constexpr int VramWordPage(int x, int y) { return (y / 256) * 16 + x / 128; }
constexpr uint32_t VramWordOffset(int x, int y) { return uint32_t((y % 256) * 256 + (x % 128) * 2); }

// --------------------------------------------------------------- CLUTs

// A CLUT record, one contiguous block: a 16-byte header, then the colours.
// Every CLUT this module hands out has room for at least 256 colours (those
// past `count` are PIXEL_TRANSPARENT), so any 8-bit texel may index it.
struct Clut {
  int16_t count;         // number of colours
  int16_t id;            // the ClutId it is registered under
  uint8_t carried[12];   // carried along, read by nobody
  FramePixel colour[];   // colour i at byte 16 + 2i
};
static_assert(sizeof(Clut) == 16);

// A CLUT's key: its nominal place in the word view, (y << 6) + x / 16.
using ClutId = int16_t;
constexpr int kClutIds = 32768;  // ids 0..32767

// Fixed ids: the five text and flash CLUTs (word column 640, rows 0..4), the
// first of the 500 movie-frame sprite CLUTs (360 + 64 n) and the still
// background's CLUT (column 0, row 392).
constexpr ClutId WHITE_CLUT = 40;
constexpr ClutId RED_CLUT = 104;
constexpr ClutId GREEN_CLUT = 168;
constexpr ClutId BLUE_CLUT = 232;
constexpr ClutId YELLOW_CLUT = 296;
constexpr ClutId CREATURE_CLUT_BASE = 360;
constexpr int kCreatureCluts = 500;
constexpr ClutId BACKGROUND_CLUT = 0x6200;

// The place a loaded id is moved by for a load position (cx, cy).
constexpr int ClutIdOffset(int cx, int cy) { return (cy << 6) + cx / 16; }

// The pointer table: slot 0 is the fill cursor (the address of the last slot
// taken, starting at slot 1), slot 1 is never used, slots 2..6144 hold the
// registered CLUTs in order of first registration.
constexpr int kClutPointerSlots = 6145;
constexpr int kFirstClutSlot = 2;
constexpr int kLastClutSlot = 6144;

// Entry id holds the id's slot in ClutPointerTable, 0 when not registered.
extern int16_t* ClutIDTable;
// The slots; slot 0 holds the cursor, stored as a Clut pointer.
extern Clut** ClutPointerTable;

// The slot index the cursor of a pointer table points at.
int ClutCursorSlot(Clut* const* pointerTable);

// Creates both tables and texture memory (zeroed) and returns `bitmap`;
// NULL when memory cannot be had. Later calls keep what the first made.
uint8_t* setup_bitmap(void);

int16_t* CreateClutIDTable(void);
Clut** CreateClutPointerTable(void);
void DestroyClutIDTable(int16_t* table);
void DestroyClutPointerTable(Clut** table);
void InitClutData(int16_t** idTable, Clut*** pointerTable);
void DestroyClutData(int16_t* idTable, Clut** pointerTable);
// Releases every registered CLUT and empties both tables.
void DestroyCluts(int16_t* idTable, Clut** pointerTable);

// A zeroed CLUT of `count` colours under `id`, not registered; NULL (after
// the box "Failed to allocate memory for clut ID=%d") when there is no memory
// or the count is negative.
Clut* AllocateClut(int16_t count, int16_t id);
// Releases a CLUT that was never registered; NULL is ignored.
void FreeClut(Clut* clut);

// Registers `clut` (made by AllocateClut, so that it has room for every
// texel) under the id in its header; the registry owns it from then on. An id already registered keeps its slot and its old CLUT is
// released. A full table shows "Clut Pointer table over-run" and leaves the
// CLUT unregistered; the caller still owns it then, and AddClut returns
// FALSE. An id outside 0..32767 is refused the same way, without a box.
BOOL AddClut(int16_t* idTable, Clut** pointerTable, Clut* clut);

// The registered CLUT of an id, NULL when the id is outside 0..32767 or not
// registered (the plotters then draw nothing).
const Clut* ClutLookup(int32_t id);
// Its colours (256 at least), or NULL as above.
const FramePixel* ClutColours(int32_t id);

