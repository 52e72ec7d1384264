// The bonus-room targets (roomtargets.h): the array, its per-step handling
// and its release.
#include "game/roomtargets.h"

#include <cstdlib>

#include "engine/heap.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/ob.h"
#include "game/anim.h"
#include "game/framedefs.h"
#include "game/gfx.h"

// Runs an array of sprites that can be shot. InitTargets allocates the slots, each with its own
// ob; room code fills a free slot and marks it active; HandleTargets then gives each active slot a
// turn that moves it, tests it against both guns, lets it react and runs its timer. Counted hits
// go out through HitTarget and HitTargetIndex, which the caller clears before each pass. Retiring
// only frees a slot for reuse; the obs live until ClearAllTargets.
Target* target = nullptr;
int NumTargets = 0;
int TargetMoveCount = 3;
int HitTarget[2];
int HitTargetIndex[2];
int RecentHoles[4] = {-1, -1, -1, -1};
int MostRecentHole = 0;
int HeadIndex = 0;
const FrameDef* pTargetTable = nullptr;
const NxNFrame* const* pTargetData = nullptr;
int pTargetFrames = 0;

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// Animation codes and the swimmer's sound.
constexpr int kAnimSplash = 11;
constexpr int kAnimBrick = 12;
constexpr int kAnimPop = 17;
constexpr int kAnimBurst = 23;
constexpr int kSwimmerSound = 31;

bool FrameKnown(int frame) { return pTargetTable != nullptr && frame >= 0 && frame < pTargetFrames; }

void SetHidden(Ob* ob, bool hidden) {
  const int16_t f = ob_get_flags(ob);
  ob_set_flags(ob, hidden ? int16_t(f | OB_HIDDEN) : int16_t(f & ~OB_HIDDEN));
}

// MostRecentHole is where the next slot goes, so the newest entry lies just before it. From a
// fresh ring, slots 5, 2 and 7 leave 5, 2, 7, -1 and index 3.
void RememberHole(int slot) {
  RecentHoles[MostRecentHole] = slot;
  if (++MostRecentHole >= 4) MostRecentHole = 0;
}

// Swimmers, steeds and balloons react to a shot but do not count it.
bool Counted(int kind) { return kind != TARGET_SWIMMER && kind != TARGET_STEED && kind != TARGET_BALLOON; }

// lastFrame is included: a horse with frames 2 to 3 shows 2, 3, 2.
void StepFrame(Target& t) {
  if (++t.frame > t.lastFrame) t.frame = t.firstFrame;
}

void React(Target& t, int shooter) {
  switch (t.kind) {
    case TARGET_SWIMMER:
      StartCustomSFX(kSwimmerSound, 250, 0, 1024);
      break;
    case TARGET_HEAD:
    case TARGET_SUB:
    case TARGET_ROCK:
      RetireTarget(t.index);
      StartAnim(kAnimBurst, nullptr, shooter);
      break;
    case TARGET_RACE_BUTTON:
    case TARGET_CLOWN_BUTTON:
      StartAnim(kAnimPop, nullptr, shooter);
      // Lets the timer run out later in this same turn. A race button with frames 0 to 1 then
      // shows 1 for its period of 8 VBLs, returns to 0 and rests.
      t.timer = 0;
      break;
    case TARGET_STEED:
    case TARGET_BALLOON:
      break;
    case TARGET_LEDGE_WALKER:
      StartAnim(kAnimPop, nullptr, shooter);
      break;
    case TARGET_REFLECTOR:
      RetireTarget(t.index);
      StartAnim(kAnimPop, nullptr, shooter);
      break;
    case TARGET_BRICK:
      RetireTarget(t.index);
      StartAnim(kAnimBrick, nullptr, shooter);
      break;
    case TARGET_BOARD:
      RetireTarget(t.index);
      StartAnim(kAnimPop, nullptr, shooter);
      RememberHole(t.index);
      break;
    default:  // sharks, ducks and any other kind
      RetireTarget(t.index);
      StartAnim(kAnimSplash, nullptr, shooter);
      break;
  }
}

void TimerRunsOut(Target& t) {
  // The timer has already been reloaded with the period, so a case that wants another value, such
  // as the resting race button, sets it here.
  switch (t.kind) {
    case TARGET_RACE_BUTTON:
      if (++t.frame > t.lastFrame) {
        t.frame = t.firstFrame;
        t.timer = kTargetNever;
      }
      break;
    // A balloon rests at kTargetNever until BalloonUpdate sets the time of the burst picture, so
    // running out means the burst has been shown.
    case TARGET_BALLOON:
      RetireTarget(t.index);
      break;
    case TARGET_BOARD:
      RetireTarget(t.index);
      RememberHole(t.index);
      break;
    default:
      StepFrame(t);
      break;
  }
}

void TargetTurn(Target& t, bool moves) {
  SetHidden(t.ob, false);
  // An unknown frame leaves the size at zero, and the strict tests below can then never hit the
  // target.
  int32_t w = 0, h = 0;
  if (FrameKnown(t.frame)) {
    w = pTargetTable[t.frame].width;
    h = pTargetTable[t.frame].height;
  }
  // On the position before moving; there is no test at the top edge.
  const bool offScreen = t.x + w < 0 || t.x > kScreenWidth || t.y > kScreenHeight;
  if (moves) {
    t.x += t.dx;
    t.y += t.dy;
  }
  if (t.kind == TARGET_LEDGE_WALKER && t.bounds != nullptr) {
    const int16_t f = ob_get_flags(t.ob);
    // The mirror flag stands for walking left, so dx must be negative while it is set. The right
    // bound counts the width: with bound 200 and width 32, a walker reaching 170 is put back to
    // 168 and turned.
    if ((f & OB_MIRROR) != 0 && t.x <= t.bounds[0]) {
      ob_set_flags(t.ob, int16_t(f & ~OB_MIRROR));
      t.dx = -t.dx;
      t.x = t.bounds[0];
    } else if ((f & OB_MIRROR) == 0 && t.x + w >= t.bounds[1]) {
      ob_set_flags(t.ob, int16_t(f | OB_MIRROR));
      t.dx = -t.dx;
      t.x = t.bounds[1] - w;
    }
  }
  if (t.kind == TARGET_REFLECTOR && t.bounds != nullptr) {
    // The bounds are left, right, top and bottom limits of the top-left corner, without the size.
    // Putting the target back on the limit keeps it from turning again on the next step.
    if (t.x < t.bounds[0]) t.x = t.bounds[0], t.dx = -t.dx;
    if (t.x > t.bounds[1]) t.x = t.bounds[1], t.dx = -t.dx;
    if (t.y < t.bounds[2]) t.y = t.bounds[2], t.dy = -t.dy;
    if (t.y > t.bounds[3]) t.y = t.bounds[3], t.dy = -t.dy;
  }
  // A target found leaving is retired but still tested this step.
  if (offScreen) RetireTarget(t.index);

  bool hit[2] = {false, false};
  for (int p = 0; p < 2; ++p) {
    // A shot counts for one target at most, the lowest slot it touches. Uncounted kinds do not
    // stop it, so it can also hit a later slot.
    if (HitTarget[p] != 0 || gun_data[p].trigger == 0) continue;
    const int32_t gx = gun_data[p].x, gy = gun_data[p].y;
    // The edges do not count: a target at x 50 with width 10 is hit from 51 to 59.
    if (!(t.x < gx && gx < t.x + w && t.y < gy && gy < t.y + h)) continue;
    hit[p] = true;
    if (Counted(t.kind)) {
      HitTarget[p] = 1;
      HitTargetIndex[p] = t.index;
    }
  }
  if (hit[0] || hit[1]) React(t, hit[0] && hit[1] ? ANIM_WHO_BOTH : hit[0] ? 0 : 1);

  ob_set_x(t.ob, int16_t(t.x));
  ob_set_y(t.ob, int16_t(t.y));

  // In 64 bits: a negative DeltaVBL (the first batch) must not overflow a
  // timer that never runs out.
  const int64_t left = int64_t(t.timer) - DeltaVBL;
  t.timer = left > kTargetNever ? kTargetNever : int32_t(left);
  if (t.timer > 0) return;
  t.timer = t.period;
  TimerRunsOut(t);
  SetTargetGFX(t.index, t.frame);
  // Each run-out adds to the fall: a dy of -3 reaches 0 after three periods and then grows
  // downward.
  if (t.kind == TARGET_HEAD || t.kind == TARGET_ROCK) t.dy += 1;
}

}  // namespace

// The ob and the other fields stay as they are, so a turn can go on using the target after
// retiring it.
void RetireTarget(int slot) {
  if (target == nullptr || slot < 0 || slot >= NumTargets) return;
  target[slot].active = 0;
  SetHidden(target[slot].ob, true);
}

int FreeTargetSlot(void) {
  if (target == nullptr) return -1;
  for (int i = 0; i < NumTargets; ++i)
    if (target[i].active == 0) return i;
  return -1;
}

void InitTargets(int count) {
  ClearAllTargets();
  pTargetTable = gfx_frame_def.data();
  pTargetFrames = kGfxFrames;
  pTargetData = SharkFrames;
  NumTargets = count == -1 ? 8 : count;
  if (NumTargets < 0) NumTargets = 0;
  // Zeroed memory matters: it makes each slot free and each bounds pointer null, which
  // ClearAllTargets tests before releasing it.
  target = NumTargets > 0 ? static_cast<Target*>(std::calloc(size_t(NumTargets), sizeof(Target))) : nullptr;
  if (target == nullptr) NumTargets = 0;
  for (int i = 0; i < NumTargets; ++i) {
    Target& t = target[i];
    t.index = i;
    t.ob = ob_add(OB_PLAIN);
    const ObDef def{0, 0, 1, 1, 0, 0, pTargetData[0], 0, 15};
    ob_init(t.ob, &def);
    ob_set_priority(t.ob, 1000);
  }
  HeadIndex = 0;
  for (int& h : RecentHoles) h = -1;
  MostRecentHole = 0;
}

void HandleTargets(void) {
  bool moves = true;
  // Holds all targets still on every third call, so a dx of 3 covers 6 pixels in three steps.
  if (--TargetMoveCount == 0) {
    TargetMoveCount = 3;
    moves = false;
  }
  if (target == nullptr) return;
  for (int i = 0; i < NumTargets; ++i)
    if (target[i].active != 0) TargetTurn(target[i], moves);
}

void SetTargetGFX(int slot, int frame) {
  if (target == nullptr || slot < 0 || slot >= NumTargets) return;
  Ob* ob = target[slot].ob;
  if (!FrameKnown(frame) || pTargetData == nullptr) {
    ob_set_img(ob, nullptr);
    return;
  }
  ob_set_img(ob, pTargetData[frame]);
  ob_set_pixh(ob, int16_t(pTargetTable[frame].height));
  ob_set_pixw(ob, int16_t(pTargetTable[frame].width));
}

void ClearAllTargets(void) {
  if (target == nullptr) return;
  for (int i = 0; i < NumTargets; ++i) {
    ob_free(target[i].ob);
    target[i].ob = nullptr;
    // The target owns its bounds, which must come from the heap that MemoryFree serves.
    if (target[i].bounds != nullptr) {
      MemoryFree(nullptr, target[i].bounds);
      target[i].bounds = nullptr;
    }
  }
  std::free(target);
  // NumTargets keeps its old value, so the slot functions test target for null as well as the
  // range.
  target = nullptr;
}
