// Death animations, debris, casings and bullet marks (anim.h).
#include "game/anim.h"

#include <algorithm>
#include <cstddef>

#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "game/fts.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/player.h"
#include "game/targets.h"

// Runs short-lived screen effects from fixed pools whose display objects InitAnims makes once and
// which are afterwards only shown, hidden and moved. Death pictures, debris and casings use their
// pools as rings: each launch takes the slot at the pool's Cur index and then steps the index, so
// a full pool gives up its oldest effect. StartAnim sets up a death and may launch debris;
// HandlePendingAnims, UpdateChunks and UpdateCasings then advance one step per call. Bullet marks
// have one slot per player instead and expire by VBLcounter.
Anim anim[kAnims];
int CurAnim;
Chunk chunks[kChunks];
int CurChunk;
Casing casings[kCasings];
int CurCasing;
MissMark Miss[2];

const int MaleInnocentSFXtab[1] = {27};
const int MaleTerroristSFXtab[3] = {28, 29, 30};
const int FemaleInnocentSFXtab[2] = {31, 32};
const int FemaleTerroristSFXtab[3] = {33, 34, 35};
const int ChickenSFXtab[2] = {83, 84};

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
// Scales are in 32nds: 32 draws a picture at its own size, 64 at double and 16 at half.
constexpr int kFullScale = 32;
constexpr int kMinScale = 4;
constexpr int kMaxScale = 128;

constexpr int16_t kAnimPriority = 2000;
constexpr int16_t kChunkPriority = 2000;
constexpr int16_t kCasingPriority = 2100;
constexpr int16_t kMissPriority = 5000;

constexpr int kDebrisFrame = 111;  // five pictures from here
constexpr int kDebrisFrames = 5;
constexpr int kCasingFrame = 177;
constexpr int32_t kGravity = 64;  // 1/4 pixel per step per step
constexpr uint32_t kMissVBLs = 6;

// Chunks that fly up out of the screen are held this far above it (24.8),
// so that their positions stay in range however long they fly.
constexpr int32_t kHighestChunk = -32768 * 256;

// An out-of-range frame number gives the first or last definition instead of reading outside the
// table.
const FrameDef& Def(int frame) { return gfx_frame_def[size_t(std::clamp(frame, 0, kGfxFrames - 1))]; }

// Saturates instead of wrapping, so something far off one edge can't reappear on the opposite side
// when cut to 16 bits.
int16_t ScreenCoord(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

void Show(Ob* ob) { ob_set_flags(ob, int16_t(ob_get_flags(ob) & ~OB_HIDDEN)); }
void Hide(Ob* ob) { ob_set_flags(ob, int16_t(ob_get_flags(ob) | OB_HIDDEN)); }

// A scream: the code with a volume, a pan and a little pitch variation,
// played by the sound codes from the record's first byte.
void Scream(int code) { StartCustomSFX(code, 250, 0, 1088 - Random(129)); }

// The stretch of codes 13 and 21 and the limit of enemy deaths.
void AdjustScales(int code, int* hscale, int* vscale) {
  // Half as tall again: a vertical scale of 32 becomes 48.
  if (code == 13 || code == 21) *vscale += *vscale / 2;
  if (code == ANIM_ENEMY) {
    *hscale = std::min(*hscale, kFullScale);
    *vscale = std::min(*vscale, kFullScale);
  }
}

// The scales of death picture `frame` of code `code` drawn over a target of
// w x h (the callers hold the sprite's to 4..128).
void TargetScales(int code, int w, int h, int frame, int* hscale, int* vscale) {
  *hscale = *vscale = kFullScale;
  if (code == ANIM_INNOCENT || code == 15) return;
  const FrameDef& d = Def(frame);
  // Fits the picture to the target: a target 48 wide under a picture 64 wide gives 48 * 32 / 64 =
  // 24. A picture with no width or height keeps full scale on that axis, which also avoids
  // dividing by zero.
  if (d.width != 0) *hscale = w * kFullScale / d.width;
  if (d.height != 0) *vscale = h * kFullScale / d.height;
  AdjustScales(code, hscale, vscale);
}

void SetFrames(Anim& a, int first, int last, int delay) {
  a.frame = first;
  a.last = last;
  a.delay = delay;
}

// The sound and pictures of code 11, by the game state.
void EnemyDeath(Anim& a, int slot, const AlienRecord* record, int both, int who) {
  // Cases that return have chosen their own pictures; those that break have chosen only a sound
  // and take their pictures from EnemySplat below.
  switch (GameState) {
    case GS_ROOM_BONE:
      aud_put(24);
      SetFrames(a, 96, 100, 1);
      return;
    case GS_ROOM_LOLLIBOT:
    case GS_ROOM_ROTOR:
      aud_put(25);
      SetFrames(a, 93, 95, 1);
      return;
    case GS_ROOM_DUCK2:
      Scream(87);
      SetFrames(a, 96, 100, 1);
      return;
    case GS_ROOM_ROACH:
      Scream(90);
      break;
    case GS_ROOM_CHICKEN:
      Scream(ChickenSFXtab[Random(2)]);
      break;
    default:
      if (MovieNum == 8 && record != nullptr && record->type == 47) {
        Scream(90);
      } else if (GameState == GS_ROOM_SHARK) {
        Scream(92);
      } else if (record == nullptr ||
                 (shootable_type[record->type].kind == KIND_ENEMY && shootable_type[record->type].voice == 1)) {
        Scream(MaleTerroristSFXtab[Random(3)]);
      } else {
        Scream(FemaleTerroristSFXtab[Random(3)]);
      }
      break;
  }
  // Writes the frames into the same slot as `a`, because StartAnim passes an index and a record
  // that belong together.
  EnemySplat(both, slot, who);
}

// The death codes that have pictures.
bool HasPictures(int code) { return (code >= 10 && code <= 18) || (code >= 21 && code <= 23); }

// The sound and pictures of a death code (one of HasPictures').
void DeathPictures(Anim& a, int slot, int code, const AlienRecord* record, int both, int who) {
  switch (code) {
    case ANIM_INNOCENT:
      // Without a record, or with one of another kind, the female scream is used.
      if (record != nullptr && shootable_type[record->type].kind == KIND_INNOCENT &&
          shootable_type[record->type].voice == 1) {
        Scream(MaleInnocentSFXtab[0]);
      } else {
        Scream(FemaleInnocentSFXtab[Random(2)]);
      }
      if (GameState == GS_ROOM_POOL || GameState == GS_ROOM_SPIN) {
        SetFrames(a, 247, 247, 1);
      } else if (who == 0) {
        SetFrames(a, 126, 135, 2);
      } else {
        SetFrames(a, 116, 125, 2);
      }
      return;
    case ANIM_ENEMY:
      EnemyDeath(a, slot, record, both, who);
      return;
    case 12:
      aud_put(21);
      SetFrames(a, 226, 231, 1);
      return;
    case 13:
      aud_put(23);
      if (MovieNum == 5) {
        SetFrames(a, 183, 191, 1);
      } else {
        SetFrames(a, 0, 13, 1);
      }
      return;
    case 14:
      aud_put(24);
      SetFrames(a, 101, 106, 1);
      return;
    case 15:
      aud_put(36);
      if (who == 0) {
        // A single picture held by its delay: it stays up for 15 calls of HandlePendingAnims.
        SetFrames(a, 251, 251, 15);
      } else {
        SetFrames(a, 252, 252, 15);
      }
      return;
    case 16:
      if (MovieNum == 3) {
        aud_put(69);
      } else if (MovieNum == 17) {
        Scream(86);
      } else {
        aud_put(24);
      }
      SetFrames(a, 96, 100, 1);
      return;
    case 17:
      // In this room the ids 300 to 340, both ends included, scream; other targets with this code
      // make the plain sound.
      if (GameState == GS_ROOM_DUCK && record != nullptr && record->id >= 300 && record->id <= 340) {
        Scream(87);
      } else {
        aud_put(25);
      }
      SetFrames(a, 93, 95, 1);
      return;
    case 18:
      aud_put(38);
      SetFrames(a, 85, 92, 1);
      return;
    case 21:
    case 23:
      aud_put(23);
      SetFrames(a, 183, 191, 1);
      return;
    case 22:
      SetFrames(a, 253, 256, 1);
      return;
    default:
      return;
  }
}

void EndChunk(Chunk& c) {
  c.active = 0;
  c.id = -1;
  Hide(c.ob);
}

// One step of a falling piece; false once it has left the screen at the
// sides or the bottom (a piece above the top flies on).
bool Fly(int32_t* x, int32_t* y, int32_t vx, int32_t vy, Ob* ob) {
  *x += vx;
  *y = std::max(*y + vy, kHighestChunk);
  // Positions are 24.8 fixed point, so the shift gives whole pixels. At the upper limit this is
  // exactly -32768, the lowest value a 16-bit coordinate holds.
  const int32_t px = *x >> 8, py = *y >> 8;
  if (!(0 < px && px < kScreenWidth && py < kScreenHeight)) return false;
  ob_set_x(ob, ScreenCoord(px));
  ob_set_y(ob, ScreenCoord(py));
  return true;
}

}  // namespace

void InitAnims(void) {
  CurAnim = 0;
  for (Anim& a : anim) {
    a.id = -1;
    a.active = 0;
    // An object made by an earlier call is kept, so calling again resets the state without adding
    // a second set of objects. This relies on `ob` starting out null, as it does in these global
    // arrays.
    if (a.ob != nullptr) continue;
    a.ob = ob_add(OB_PLAIN);
    const ObDef def{100, 100, 64, 63, 32, 32, nullptr, 0, OB_HIDDEN};
    ob_init(a.ob, &def);
    ob_set_priority(a.ob, kAnimPriority);
  }
  CurChunk = 0;
  for (int i = 0; i < kChunks; ++i) {
    Chunk& c = chunks[i];
    c.active = 0;
    c.id = -1;
    if (c.ob != nullptr) continue;
    // The pieces share five pictures in turn: pieces 0 to 4 get frames 111 to 115, and piece 5
    // starts again at 111. The picture stays with the slot, since LaunchChunk never sets one.
    const int frame = kDebrisFrame + i % kDebrisFrames;
    const FrameDef& d = Def(frame);
    c.ob = ob_add(OB_SCALED);
    const ObDef def{0, 0, int16_t(d.width), int16_t(d.height), int16_t(d.width / 2), int16_t(d.height / 2),
                    gfx_frames[frame], 0, OB_HIDDEN};
    ob_init(c.ob, &def);
    ob_set_priority(c.ob, kChunkPriority);
  }
  CurCasing = 0;
  for (Casing& c : casings) {
    c.active = 0;
    c.id = -1;
    if (c.ob != nullptr) continue;
    const FrameDef& d = Def(kCasingFrame);
    c.ob = ob_add(OB_SCALED);
    const ObDef def{0, 0, int16_t(d.width), int16_t(d.height), 4, 8, gfx_frames[kCasingFrame], 0, OB_HIDDEN};
    ob_init(c.ob, &def);
    ob_set_priority(c.ob, kCasingPriority);
  }
  for (MissMark& m : Miss) {
    m.active = 0;
    if (m.ob != nullptr) continue;
    m.ob = ob_add(OB_PLAIN);
    const ObDef def{100, 100, 24, 24, 12, 12, nullptr, 0, OB_HIDDEN};
    ob_init(m.ob, &def);
    ob_set_priority(m.ob, kMissPriority);
  }
}

// The steps depend on their order: the code is settled first, DeathPictures then fills in the
// frames and delay, and only then can the scale be worked out from the first picture. Every early
// return comes before the slot is written, so a refused call leaves a running animation alone.
void StartAnim(int code, const AlienRecord* record, int who) {
  const int slot = CurAnim;
  Anim& a = anim[slot];
  int both = 0;
  // A kill by both players is handled as player 0's, including the position taken from gun_data;
  // only the choice of splat pictures looks at `both`.
  if (who == ANIM_WHO_BOTH) {
    who = 0;
    both = 1;
  }
  if (who != 0 && who != 1) return;
  if (record != nullptr) {
    if (record->type < 0 || record->type >= kShootableTypes) return;
    // The target's type decides the code, so the caller's `code` counts only when there is no
    // record.
    code = shootable_type[record->type].death_anim;
  }
  // A code without pictures starts nothing and leaves the slot to what it
  // was doing.
  if (!HasPictures(code)) return;
  // With -1 UpdateAnims passes the slot over, so the picture stays where it was started instead of
  // following a target.
  a.id = record != nullptr ? record->id : -1;
  a.active = 1;
  a.countdown = 1;
  DeathPictures(a, slot, code, record, both, who);

  const int first = a.frame;
  const FrameDef& d = Def(first);
  int hscale = kFullScale, vscale = kFullScale;
  if (code == ANIM_INNOCENT || code == 15) {
    // Full size.
  } else if (record != nullptr) {
    TargetScales(code, record->w, record->h, first, &hscale, &vscale);
  } else {
    // A bonus-room target: by the room.
    const bool wide = GameState == GS_ROOM_HEAD || GameState == GS_ROOM_DUCK2 || GameState == GS_ROOM_SUB ||
                      GameState == GS_ROOM_ROCK;
    // Nothing here has a size to fit, so the scales are fixed: double width at normal height in
    // the wide rooms, a quarter size elsewhere.
    hscale = wide ? 64 : 8;
    vscale = wide ? 32 : 8;
    AdjustScales(code, &hscale, &vscale);
  }
  const GunData& gun = gun_data[who];
  // These are the first frames of the three sets EnemySplat picks when the splat option is on, so
  // with the option off no debris flies.
  if (code == ANIM_ENEMY && (first == 167 || first == 172 || first == 212)) {
    // The splat pictures throw debris.
    const int n = std::max(Random(12), 6);
    for (int i = 0; i < n; ++i) LaunchChunk(record, hscale, vscale, gun.x, gun.y);
  }

  Ob* ob = a.ob;
  // The scaled type is needed only when one of the scales differs from 32. The debris above
  // received the scales before this clamp to 4..128.
  if (hscale == kFullScale && vscale == kFullScale) {
    ob_set_type(ob, OB_PLAIN);
  } else {
    ob_set_type(ob, OB_SCALED);
    ob_set_hscale(ob, int16_t(std::clamp(hscale, kMinScale, kMaxScale)));
    ob_set_vscale(ob, int16_t(std::clamp(vscale, kMinScale, kMaxScale)));
  }
  ob_set_x(ob, ScreenCoord(gun.x));
  ob_set_y(ob, ScreenCoord(gun.y));
  ob_set_xhotspot(ob, int16_t(d.width / 2));
  ob_set_yhotspot(ob, int16_t(d.height / 2));
  // The first picture is shown by this call, so it gets a full delay before HandlePendingAnims
  // moves on.
  a.countdown = a.delay;
  ob_set_GFX(ob, first);
  Show(ob);
  a.frame = first + 1;  // the first picture is up: the next one is due
  CurAnim = (slot + 1) % kAnims;
}

// Sets only the frame range and delay of slot `a`; showing the picture is left to StartAnim. With
// the splat option on a set has five pictures, otherwise three, and each has versions for player
// 0, player 1 and both.
void EnemySplat(int both, int a, int who) {
  if (a < 0 || a >= kAnims) return;
  Anim& s = anim[a];
  if (GameOptions.splat != 0) {
    if (both) {
      SetFrames(s, 212, 216, 1);
    } else if (who == 0) {
      SetFrames(s, 167, 171, 1);
    } else {
      SetFrames(s, 172, 176, 1);
    }
  } else {
    if (both) {
      SetFrames(s, 223, 225, 1);
    } else if (who == 0) {
      SetFrames(s, 217, 219, 1);
    } else {
      SetFrames(s, 220, 222, 1);
    }
  }
}

void UpdateAnims(void) {
  for (Anim& a : anim) {
    // A slot whose id has no entry in Shootable keeps the position and scale StartAnim gave it.
    if (!a.active || a.id < 0 || a.id >= kShootables) continue;
    const ShootableState& s = Shootable[a.id];
    ob_set_x(a.ob, ScreenCoord(s.x + s.w / 2));
    ob_set_y(a.ob, ScreenCoord(s.y + s.h / 2));
    // An unknown type falls back to code 0, which gets the plain fit to the target without stretch
    // or limit.
    const int code = (s.type >= 0 && s.type < kShootableTypes) ? shootable_type[s.type].death_anim : 0;
    // The picture due next; once the last is up, the last.
    int hscale, vscale;
    TargetScales(code, s.w, s.h, std::min(a.frame, a.last), &hscale, &vscale);
    ob_set_hscale(a.ob, int16_t(std::clamp(hscale, kMinScale, kMaxScale)));
    ob_set_vscale(a.ob, int16_t(std::clamp(vscale, kMinScale, kMaxScale)));
  }
}

void HandlePendingAnims(void) {
  // Comes before the frames advance, so that the scale is worked out for the picture about to be
  // put up, as the pictures of a set may differ in size.
  UpdateAnims();
  for (Anim& a : anim) {
    if (!a.active) continue;
    if (--a.countdown > 0) continue;
    a.countdown = a.delay;
    // With frames 96 to 100 and a delay of 1, StartAnim shows 96, the next four calls show 97 to
    // 100, and the fifth hides the object and frees the slot. The last picture thus gets its full
    // delay too.
    if (a.frame <= a.last) {
      ob_set_GFX(a.ob, a.frame);
      ++a.frame;
    } else {
      a.active = 0;
      a.id = -1;
      Hide(a.ob);
    }
  }
}

void LaunchChunk(const AlienRecord* record, int hscale, int vscale, int x, int y) {
  Chunk& c = chunks[CurChunk];
  c.active = 1;
  c.id = record != nullptr ? record->id : -1;
  // A zero scale would give no speed at all, and the draw below would never
  // end: such a piece moves as at the smallest scale.
  const int hs = hscale == 0 && vscale == 0 ? 1 : hscale;
  const int vs = hscale == 0 && vscale == 0 ? 1 : vscale;
  do {
    int32_t vx = std::max(Random(1024), 256);
    // The lowest bit of the draw also picks the direction: 300 flies right, 301 flies left.
    if (vx & 1) vx = -vx;
    // The shift divides by the full scale of 32, so smaller targets throw slower pieces: a draw of
    // 512 at scale 16 gives 256, one pixel per step.
    c.vx = (vx * hs) >> 5;
    int32_t vy = std::max(Random(2560), 1536);
    vy = (vy * vs) >> 5;
    // Pieces start upwards, except in the shark room, where the second draw lets some start
    // downwards.
    if (GameState != GS_ROOM_SHARK || Random(10) < 5) vy = -vy;
    c.vy = vy;
  } while (c.vx == 0 && c.vy == 0);
  // The centre of the record's target replaces the point passed in, which serves only launches
  // without a record.
  if (record != nullptr) {
    x = record->x + record->w / 2;
    y = record->y + record->h / 2;
  }
  c.x = int32_t(x) * 256;
  c.y = int32_t(y) * 256;
  ob_set_x(c.ob, ScreenCoord(c.x >> 8));
  ob_set_y(c.ob, ScreenCoord(c.y >> 8));
  ob_set_hscale(c.ob, int16_t(hscale));
  ob_set_vscale(c.ob, int16_t(vscale));
  Show(c.ob);
  CurChunk = (CurChunk + 1) % kChunks;
}

void UpdateChunks(void) {
  for (Chunk& c : chunks) {
    if (!c.active) continue;
    // Without gravity in the shark room the pieces keep their speed and travel in straight lines.
    // Elsewhere a piece starting at -1536 stops rising after 24 steps.
    if (GameState != GS_ROOM_SHARK) c.vy += kGravity;
    if (!Fly(&c.x, &c.y, c.vx, c.vy, c.ob)) EndChunk(c);
  }
}

void LaunchCasing(int p) {
  if (p != 0 && p != 1) return;
  Casing& c = casings[CurCasing];
  c.active = 1;
  c.id = -1;
  // Casings start near the bottom and fly towards each other, player 0's from x 120 to the right
  // and player 1's from 200 to the left, two pixels per step. The upward speed of 512 is used up
  // by gravity after eight steps.
  c.x = (p == 0 ? 120 : 200) * 256;
  c.vx = (p == 0 ? 2 : -2) * 256;
  c.y = 222 * 256;
  c.vy = -2 * 256;
  ob_set_x(c.ob, int16_t(c.x >> 8));
  ob_set_y(c.ob, int16_t(c.y >> 8));
  const int w = player[p].weapon;
  // The casing picture depends on the weapon and on the player's side, so it is set at each
  // launch. A weapon number outside 0 to kWeaponCount uses entry 0.
  ob_set_GFX(c.ob, weapon_defs[(w >= 0 && w <= kWeaponCount) ? w : 0].side[p].casing_frame);
  Show(c.ob);
  CurCasing = (CurCasing + 1) % kCasings;
}

void UpdateCasings(void) {
  for (Casing& c : casings) {
    if (!c.active) continue;
    // Applied in every room, unlike the gravity of the debris.
    c.vy += kGravity;
    if (!Fly(&c.x, &c.y, c.vx, c.vy, c.ob)) {
      c.active = 0;
      c.id = -1;
      Hide(c.ob);
    }
  }
}

void DisplayMiss(int p) {
  if (GameState == GS_ATTRACT || (p != 0 && p != 1)) return;
  // Each player has one mark, so a new miss moves the old one and restarts its time.
  MissMark& m = Miss[p];
  // The star room shows the mark of weapon 1 whatever the player holds.
  int w = GameState == GS_ROOM_STAR ? 1 : player[p].weapon;
  if (w < 0 || w > kWeaponCount) w = 0;
  ob_set_GFX(m.ob, weapon_defs[w].side[p].mark_frame);
  ob_set_x(m.ob, ScreenCoord(gun_data[p].x));
  ob_set_y(m.ob, ScreenCoord(gun_data[p].y));
  Show(m.ob);
  m.active = 1;
  m.time = VBLcounter;
}

void UpdateMiss(void) {
  for (MissMark& m : Miss) {
    // Measured in VBLcounter counts and not in calls: a mark set at count 100 goes at the first
    // call from 106 on.
    if (m.active && VBLcounter - m.time >= kMissVBLs) {
      m.active = 0;
      Hide(m.ob);
    }
  }
}

// Ends all effects at once but keeps their objects for reuse. It hides through the `ob` pointers,
// so InitAnims must have run first.
void KillAllAnim(void) {
  CurAnim = 0;
  for (Anim& a : anim) {
    a.active = 0;
    a.id = -1;
    Hide(a.ob);
  }
  CurChunk = 0;
  for (Chunk& c : chunks) EndChunk(c);
  CurCasing = 0;
  for (Casing& c : casings) {
    c.active = 0;
    c.id = -1;
    Hide(c.ob);
  }
  for (MissMark& m : Miss) {
    m.active = 0;
    Hide(m.ob);
  }
}

void BabeScream(void) { Scream(FemaleInnocentSFXtab[Random(2)]); }

void StartCustomSFX(int a, int b, int c, int d) {
  // Four 16-bit values, little-endian; the sound codes read the first byte.
  const int v[4] = {a, b, c, d};
  unsigned char record[8];
  for (int i = 0; i < 4; ++i) {
    // Each value is cut to its low 16 bits: a pitch of 1088, or 0x440, is stored as 0x40 and then
    // 0x04.
    record[2 * i] = uint8_t(v[i] & 0xFF);
    record[2 * i + 1] = uint8_t((v[i] >> 8) & 0xFF);
  }
  aud_mput(record);
}
