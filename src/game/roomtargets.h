// The bonus-room targets: the target rooms' own small engine of sprite
// targets, independent of the targets carried in movies. A room allocates an
// array of Target records (each owning one sprite object, created once and
// reused), creates targets in free slots with its constructors and calls
// HandleTargets once a game step: every active target moves, keeps inside
// its bounds, retires when it leaves the screen, is tested against both
// guns, reacts to hits by kind and steps its frame animation. The room then
// learns, per player, whether the shot hit a counted target and which one.
#pragma once

#include <cstdint>

struct Ob;
struct NxNFrame;
struct FrameDef;

enum TargetKind : int32_t {
  TARGET_SHARK = 1,
  TARGET_SWIMMER = 2,
  TARGET_HEAD = 3,
  TARGET_DUCK = 4,
  TARGET_RACE_BUTTON = 5,
  TARGET_CLOWN_BUTTON = 6,
  TARGET_STEED = 7,
  TARGET_BALLOON = 8,
  TARGET_LEDGE_WALKER = 9,
  TARGET_REFLECTOR = 10,
  TARGET_BRICK = 11,
  TARGET_BOARD = 12,
  TARGET_SUB = 13,
  TARGET_ROCK = 14,
};

// A period that in practice never runs out.
constexpr int32_t kTargetNever = 0x7fffffff;

struct Target {
  int32_t index;       // the slot's own position in the array
  int32_t kind;        // TargetKind
  int32_t active;      // nonzero while in play; 0: free for the constructors
  int32_t x, y;        // top-left corner of the sprite (hot spot 0, 0)
  int32_t dx, dy;      // added to x and y on every moving step
  Ob* ob;              // the slot's sprite
  int32_t firstFrame, lastFrame;  // the animation, frames of the room bank
  int32_t period;      // VBLs per animation step
  int32_t frame;       // the frame shown
  int32_t timer;       // VBLs to the next animation step
  int32_t* bounds;     // engine-heap block or null: {left, right} of a
                       // walker, {x min, x max, y min, y max} of a reflector
};

// The array (null when none) and its length.
extern Target* target;
extern int NumTargets;
// Every third HandleTargets call moves nothing; never reset.
extern int TargetMoveCount;
// Per player: the shot hit a counted target in this step, and which slot.
// HandleTargets only sets them; the room clears them before the call.
extern int HitTarget[2];
extern int HitTargetIndex[2];
// The board holes vacated most recently (-1 none) and the next to overwrite.
extern int RecentHoles[4];
extern int MostRecentHole;
// The last position of the heads room's frame list used.
extern int HeadIndex;
// The current room's frame descriptors and frame pointers: frame n is
// pTargetData[n], its size row n of pTargetTable. pTargetFrames rows exist;
// a frame outside them has no picture and no size.
extern const FrameDef* pTargetTable;
extern const NxNFrame* const* pTargetData;
extern int pTargetFrames;

// Creates the array: count -1 means 8. An array still in place is freed
// first. When it cannot be allocated the room has no targets.
void InitTargets(int count);
// One step of all targets; fills HitTarget and HitTargetIndex.
void HandleTargets(void);
// Shows `frame` on the slot's sprite with that frame's size.
void SetTargetGFX(int slot, int frame);
// Frees the sprites, the bounds blocks and the array; safe with none.
void ClearAllTargets(void);
// The lowest free slot, -1 when every slot is in play (for constructors).
int FreeTargetSlot(void);
// Sets `active` = 0 and hides the sprite.
void RetireTarget(int slot);
