// The game's graphics banks: the main bank "GFX", the bonus-room bank "ROOM"
// and the credits bank "CRED". Each is a block of texture memory with its
// palettes and a resource bundle of tile-mosaic frames with a frame-pointer
// table; this module loads them, keeps their frame tables (with the
// per-room views into the ROOM bank's) and puts main-bank pictures on
// sprite objects. The frame descriptors are in framedefs.h.
//
// A bank whose bundle is missing or damaged (a frame table outside its
// block, fewer frames than the game indexes, frames that do not fit their
// blocks or overlap one another) is refused whole: its bundle is freed and
// its table stays all null, so that drawing from it draws nothing.
#pragma once

#include <cstdint>

#include "game/framedefs.h"

struct NxNFrame;
struct RBHDirectory;
struct Ob;

// The frame tables, null entries while their bank is not loaded.
extern const NxNFrame* gfx_frames[kGfxFrames];
extern const NxNFrame* RoomFrames[kRoomFrames];
extern const NxNFrame* CreditFrames[kCreditFrames];

// Each bonus room's part of the ROOM bank's table (entry 0 of RoomFrames is
// the bonus plate).
extern const NxNFrame* const* const SharkFrames;
extern const NxNFrame* const* const HeadsFrames;
extern const NxNFrame* const* const CardFrames;
extern const NxNFrame* const* const Duck2Frames;
extern const NxNFrame* const* const CarRaceFrames;
extern const NxNFrame* const* const HorseRaceFrames;
extern const NxNFrame* const* const ClownFrames;
extern const NxNFrame* const* const LedgeFrames;
extern const NxNFrame* const* const CompuBrickFrames;
extern const NxNFrame* const* const BoardFrames;
extern const NxNFrame* const* const SubFrames;
extern const NxNFrame* const* const RockFrames;

// The loaded bundles, null while a bank is not loaded.
extern RBHDirectory* rbhgfx;
extern RBHDirectory* rbhRoom;
extern RBHDirectory* rbhCredit;

// Where the main bank's frame table starts in its bundle's first block.
extern const int32_t anim8s;

// The main bank's picture base name, second palette file and bundle.
extern const char VMCFiles[];
extern const char CLUTFiles[];
extern const char RBHFiles[];

// Load the main and ROOM banks (once, at game initialisation) and the
// credits bank. Loading a bank that is loaded frees it first.
void LoadGFX(void);
void LoadRoomGFX(void);
void LoadCreditGFX(void);
// Free the credits or ROOM bank when loaded; its table becomes all null.
void UnloadCreditGFX(void);
void UnloadRoomGFX(void);

// Gives a sprite object main-bank picture `frame`: its picture, its width
// and its height (one less for any type but OB_PLAIN). A NULL object or a
// frame outside the bank is ignored.
void ob_set_GFX(Ob* ob, int frame);
