// The per-frame target processing (targets.h).
#include "game/targets.h"

#include <algorithm>
#include <array>

#include "engine/misc.h"
#include "framework/aud.h"
#include "framework/coin.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"
#include "framework/options.h"
#include "game/anim.h"
#include "game/fts.h"
#include "game/game.h"
#include "game/money.h"
#include "game/player.h"
#include "game/playerstuff.h"
#include "game/tables.h"

// This array is the memory that carries over from frame to frame: one state per target id,
// re-armed by InitShootable and then changed by kills, linked deaths and suppression. For a block
// of records, ProcessObjects reads the guns, inserts sprites by the old states, lets the main pass
// decide hits and enemy fire, then activates sprite slots by the new states. That order matters,
// because a target killed in this frame must neither fire nor be drawn as living. Score, streaks
// and secret-room triggers are settled last, from per-frame counters the passes fill.
ShootableState Shootable[kShootables];
// Kill stamps this when an innocent dies, and Suppressed holds new innocents back for as long as
// it is not zero.
int InnocentVBL;
int SecretHits[2];

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// Sounds.
constexpr int kSoundReload = 26;
constexpr int kSoundWound = 25;
constexpr int kSoundShot = 18;         // a player is shot
constexpr int kSoundMarkerFires = 23;
constexpr int kSoundMarkedSeen = 43;

// A player on the last life is spared by enemy fire this long into a game.
constexpr int32_t kLastLifeGrace = 5400;
// A picked-up weapon is lost with a life only after this many VBLs.
constexpr uint32_t kPickupKeep = 180;
constexpr int kLifeLostInvulnerability = 300;
// A streak longer than this earns the streak award when it ends.
constexpr int kLongStreak = 6;

// Movies with rules of their own.
constexpr int kMovieVault = 3;  // no shells, no score, no streaks

// The per-frame counters of ProcessObjects, one of each per player, and its
// notes.
struct FrameCounts {
  // Hits reads this and the next counter to end a shot's reach: after one person has died to
  // player p, no other person can be hit by p in that frame.
  int enemiesKilled[2];
  int innocentsKilled[2];
  int breakablesBroken[2];
  // Set by wounds and spared innocents as well as kills, so neither of them breaks a streak.
  int hitSomething[2];
  int innocentScream;
  int spinKill;
  // Raised by the death of a flagged target or by reaching a row's minFrame; while it is 0
  // SecretTriggers skips the scan of the target ids.
  int checkTriggers;
};
// Cleared at the start of ProcessObjects, before the guns are read; the passes rely on it holding
// this frame's results only.
FrameCounts counts;

// The two codes of each sound cue (-1 none); the first of a pair is one the
// sound codes ignore.
struct CueSounds {
  int first, second;
};
// Indexed by a record's cue. Cue 3 puts 52 and then 2, cue 11 puts 41 alone, and 17 or more falls
// outside the table and plays nothing.
constexpr std::array<CueSounds, 17> kCueSounds = {{
    {-1, -1},                                        // 0 none
    {46, 11}, {49, 5}, {52, 2}, {53, 8}, {56, 14},   // 1-5
    {46, 11}, {49, 5}, {52, 2}, {53, 8}, {56, 14},   // 6-10
    {41, -1}, {52, 2}, {53, 8}, {41, -1}, {52, 2},   // 11-15
    {53, 8},                                         // 16
}};

bool ValidPlayer(int p) { return p == 0 || p == 1; }

// A weapon number that fails the range test falls back to entry 0, the same weapon TakeLife
// returns a player to. The result is a reference into the table, so it has to be fetched again
// after player[p].weapon changes.
const WeaponDef& WeaponOf(int p) {
  const int w = player[p].weapon;
  return weapon_defs[(w >= 0 && w <= kWeaponCount) ? w : 0];
}

bool ValidId(int id) { return id >= 0 && id < kShootables; }

// A target that dies with another one; ids outside the state array are
// passed over.
void KillId(int id) {
  // Changes the state and nothing else: a linked target dies without score, animation, killer flag
  // or trigger check.
  if (ValidId(id)) Shootable[id].state = SHOOTABLE_DEAD;
}
void KillIds(int first, int last) {
  for (int id = first; id <= last; ++id) KillId(id);
}

bool IsPersonKind(int kind) {
  return kind == KIND_ENEMY || kind == KIND_INNOCENT || kind == KIND_MARKED_ENEMY || kind == KIND_PAIRED_ENEMY ||
         kind == KIND_HELICOPTER;
}
bool IsEnemyKind(int kind) {
  return kind == KIND_ENEMY || kind == KIND_MARKED_ENEMY || kind == KIND_PAIRED_ENEMY || kind == KIND_HELICOPTER;
}
bool IsUntestedKind(int kind) {
  return kind == KIND_PROP || kind == KIND_FIRE_MARKER || kind == KIND_PROP9 || kind == KIND_PROP11;
}

// Shells, score and streaks are gated by this one test, so the secret rooms and attract mode leave
// them alone along with the vault movie.
bool InScoringPlay(void) { return GameState == GS_PLAY && MovieNum != kMovieVault; }

const ShootableType& TypeOf(const AlienRecord* r) { return shootable_type[r->type]; }

// ------------------------------------------------------------------ passes

// Hit-this-record decision for player p (the consequences come after both
// players have been decided).
bool Hits(int p, int j, const AlienRecord* r, int kind) {
  if (!gun_data[p].trigger) return false;
  // Wounds do not raise these counters, so a shot that only wounds one person can still hit
  // another one later in the block.
  if (IsPersonKind(kind) && (counts.enemiesKilled[p] > 0 || counts.innocentsKilled[p] > 0)) return false;
  // The comparison is strict: with a break_limit of 2, counts of 0, 1 and 2 pass, so a third
  // breakable still breaks and a fourth does not.
  if (kind == KIND_BREAKABLE && counts.breakablesBroken[p] > WeaponOf(p).break_limit) return false;
  return CheckGunCollision(p, j, r) != 0;
}

// Runs once per player who hit, so a target both players hit is credited to both. otherHit only
// steers the death animation.
void Kill(int p, const AlienRecord* r, const ShootableType& t, bool otherHit) {
  ShootableState& s = Shootable[r->id];
  const int kind = t.kind;
  if (kind == KIND_INNOCENT && (GameState == GS_ROOM_POOL || GameState == GS_ROOM_SPIN)) {
    counts.innocentScream = 1;
    return;  // spared
  }
  if (GameState == GS_ROOM_SPIN) counts.spinKill = 1;
  // In the rotor room the target stays alive, so it can be hit and credited again in later frames.
  if (GameState != GS_ROOM_ROTOR) s.state = SHOOTABLE_DEAD;
  s.flags |= p == 0 ? SHOOT_KILLED_P0 : SHOOT_KILLED_P1;
  if (s.flags & SHOOT_TRIGGER) counts.checkTriggers = 1;

  // With two hitters, player 0's call starts nothing and player 1's starts the shared animation.
  // Player 1 is handled second with the higher hit count, so whenever player 0's hit kills, player
  // 1's does too, and one animation results.
  if (!otherHit) {
    StartAnim(0, r, p);
  } else if (p == 1) {
    StartAnim(0, r, ANIM_WHO_BOTH);
  }
  if (GameState != GS_ATTRACT) AddScore(p, r, 0);

  const int id = r->id;
  switch (kind) {
    case KIND_ENEMY:
      ++counts.enemiesKilled[p];
      break;
    case KIND_BREAKABLE:
      ++counts.breakablesBroken[p];
      break;
    case KIND_INNOCENT:
      ++counts.innocentsKilled[p];
      TakeLife(p, 1);
      InnocentVBL = int(VBLcounter);
      break;
    case KIND_PICKUP:
      if (GameState != GS_ATTRACT) {
        // The weapon has to change before the refill below, which takes the magazine size from
        // WeaponOf. Pickups of other types leave the weapon as it is and just refill it.
        if (r->type == 51) player[p].weapon = 2;
        if (r->type == 52 || r->type == 53) player[p].weapon = 1;
      }
      player[p].shells = WeaponOf(p).magazine;
      player[p].pickupTime = int32_t(VBLcounter);
      break;
    case KIND_MARKED_ENEMY:
      ++counts.enemiesKilled[p];
      // A dead marker is skipped by MainPass and so can't fire. Outside movie 2 the offset mirrors
      // the one in EnemyFire: enemy 700 has marker 730.
      KillId(id + (MovieNum == 2 ? 10 : 30));  // its fire marker
      break;
    case KIND_PAIRED_ENEMY:
      ++counts.enemiesKilled[p];
      if (MovieNum == 5) KillId(id + 60);
      break;
    case KIND_HELICOPTER:
      ++counts.enemiesKilled[p];
      // Parts with ids of their own go down with the helicopter; without this they would stay
      // alive as targets after it is gone.
      if (MovieNum == 2) {
        KillId(id + 1);
        if (id == 1651) {
          KillIds(1631, 1638);
          KillIds(1641, 1648);
        }
      } else if (MovieNum == 4 && id == 831) {
        KillIds(1732, 1737);
        KillIds(1762, 1767);
      }
      break;
    default:
      break;
  }
}

// What a hit of player p on the record does.
void HitConsequences(int p, const AlienRecord* r, const ShootableType& t, bool otherHit) {
  ShootableState& s = Shootable[r->id];
  // Held at 255, so that a target hit that often (the rotor room's never
  // die) still counts as killed.
  if (s.hits < 255) ++s.hits;
  // With hits_to_kill 3, the first two hits wound and the third kills; with 0 or 1 the first hit
  // kills.
  if (s.hits < t.hits_to_kill) {
    DisplayMiss(p);
    aud_put(kSoundWound);
    s.flags |= SHOOT_WOUNDED;
    if (t.kind == KIND_HELICOPTER && MovieNum == 2 && ValidId(r->id + 1)) Shootable[r->id + 1].flags |= SHOOT_WOUNDED;
    player[p].score += t.wound_score;
    player[p].waveScore += t.wound_score;
  } else {
    Kill(p, r, t, otherHit);
  }
  counts.hitSomething[p] = 1;
}

void HitTest(int j, const AlienRecord* r, const ShootableType& t) {
  // Both shots are decided before either takes effect. Otherwise player 0's kill would change the
  // state that player 1's hit is judged by, and simultaneous hits could not be credited to both.
  const bool hit[2] = {Hits(0, j, r, t.kind), Hits(1, j, r, t.kind)};
  for (int p = 0; p < 2; ++p) {
    if (hit[p]) HitConsequences(p, r, t, hit[1 - p]);
  }
  if (GameState == GS_ROOM_POOL && counts.innocentScream) BabeScream();
}

void EnemyFire(const AlienRecord* r, const ShootableType& t) {
  ShootableState& s = Shootable[r->id];
  // One shot per arming: the flag is set even when KillPlayer then spares the player, and it stays
  // until InitShootable clears it.
  if (s.flags & SHOOT_FIRED) return;
  if (t.kind == KIND_FIRE_MARKER) {
    // The marker fires for its enemy 30 ids below; a marker with no such
    // enemy (an id below 30) is taken as absent.
    const int enemy = r->id - 30;
    // A marker needs no frame-to-shoot entry. It fires the first time it is processed with its
    // enemy alive; if the enemy is dead or absent, the marker is retired.
    if (ValidId(enemy) && Shootable[enemy].state == SHOOTABLE_ALIVE) {
      s.flags |= SHOOT_FIRED;
      KillPlayer(r);
      aud_put(kSoundMarkerFires);
    } else {
      s.state = SHOOTABLE_ABSENT;
    }
  } else if (FrameToShoot(r)) {
    s.flags |= SHOOT_FIRED;
    KillPlayer(r);
  }
}

void SoundCue(const AlienRecord* r) {
  if (r->cue >= kCueSounds.size()) return;
  const CueSounds& c = kCueSounds[r->cue];
  if (c.first >= 0) aud_put(c.first);
  if (c.second >= 0) aud_put(c.second);
}

// First sight: whether the target is held back for the rest of the segment.
bool Suppressed(const AlienRecord* r, int kind) {
  // Without a frame-to-shoot table no target is held back.
  if (pfts == nullptr) return false;
  const FtsEntry& e = pfts[r->id];
  // At difficulty_level 2 an entry of level 2 appears and one of level 3 is held back. This test
  // applies in attract mode too, unlike the two below.
  if (difficulty_level < e.level) return true;
  if (e.force2_only && GameState != GS_ATTRACT && (PlayerIdle(0) || PlayerIdle(1)) && force2 == 0) return true;
  // Innocents marked force2_only are exempt from the delay after an innocent's death.
  return kind == KIND_INNOCENT && GameState != GS_ATTRACT && !e.force2_only && InnocentVBL != 0;
}

void MainPass(int j, const AlienRecord* r) {
  const ShootableType& t = TypeOf(r);
  ShootableState& s = Shootable[r->id];
  s.x = r->x;
  s.y = r->y;
  s.w = r->w;
  s.h = uint8_t(r->h & 0xFF);
  // A type of -1 means not yet seen alive since InitShootable, so a target already on screen is
  // never withdrawn. One held back stays absent even if the reason passes, for example when
  // InnocentVBL returns to 0 while its records are still arriving.
  if (s.type == -1 && Suppressed(r, t.kind)) s.state = SHOOTABLE_ABSENT;
  if (s.state != SHOOTABLE_ALIVE) return;

  if (s.type == -1 && t.kind == KIND_MARKED_ENEMY) aud_put(kSoundMarkedSeen);
  s.type = r->type;
  // Cleared before the hit test, so the flash lasts only for frames in which a new wound lands.
  s.flags &= uint8_t(~SHOOT_WOUNDED);
  if (t.kind == KIND_HELICOPTER) ChopperPresent = 1;

  if (!IsUntestedKind(t.kind)) HitTest(j, r, t);
  // Tested again because HitTest may just have killed it: a target shot in this frame gets no
  // chance to fire or play its cue.
  if (s.state == SHOOTABLE_ALIVE) {
    EnemyFire(r, t);
    SoundCue(r);
  }
}

// Mode 0 activates the slot while the target lives, mode 1 once it no longer does. It runs after
// the main pass so that a kill shows in the same frame.
void ActivationPass(int j, const AlienRecord* r) {
  const ShootableType& t = TypeOf(r);
  const ShootableState& s = Shootable[r->id];
  int mode = t.draw_mode;
  // These rooms reverse the sense: mode 0 becomes 1, and every other mode becomes 0.
  if (GameState == GS_ROOM_ROTOR || GameState == GS_ROOM_SPIN || GameState == GS_ROOM_DUCK) mode = mode == 0 ? 1 : 0;
  if (MovieNum == 8 && r->type == 38) mode = 0;
  const int16_t slot = int16_t(j);
  if (mode == 0) {
    // A killed innocent stays visible, while an absent one does not.
    if (s.state == SHOOTABLE_ALIVE || (s.state == SHOOTABLE_DEAD && t.kind == KIND_INNOCENT)) {
      setActive(slot, 1);
      if ((s.flags & SHOOT_WOUNDED) && GameState != GS_ATTRACT) setFlash(slot, 1);
    }
  } else if (mode == 1) {
    if (s.state != SHOOTABLE_ALIVE) setActive(slot, 1);
  }
}

void ShotBookkeeping(void) {
  for (int p = 0; p < 2; ++p) {
    // ReadGameGuns has already cleared the trigger of an empty clip, so a dry shot counts as
    // neither hit nor miss and leaves the streak alone.
    if (!gun_data[p].trigger) continue;
    PlayerRecord& pl = player[p];
    if (counts.hitSomething[p]) {
      ++pl.hits;
      if (InScoringPlay()) ++pl.streak;
    } else if (GameState != GS_ATTRACT) {
      DisplayMiss(p);
      if (InScoringPlay()) {
        if (pl.streak > pl.bestStreak) pl.bestStreak = pl.streak;
        // A miss after 7 hits in a row leaves the award pending with 7 stored; after 6 it only
        // resets the streak.
        if (pl.streak > kLongStreak) {
          pl.lastLongStreak = pl.streak;
          pl.streakAwardPending = 1;
        }
        pl.streak = 0;
      }
    }
  }
}

// Dead and absent both count as gone, so a suppressed target can't block a room. Ids outside the
// state array are passed over, and a row with no usable ids reports none alive.
bool AnyTriggerAlive(const SecretRoomEntry& row) {
  const int n = std::clamp(int(row.count), 0, kMaxTriggers);
  for (int i = 0; i < n; ++i) {
    const int id = row.ids[i];
    if (ValidId(id) && Shootable[id].state == SHOOTABLE_ALIVE) return true;
  }
  return false;
}

void SecretTriggers(void) {
  const int rows = std::clamp(NumSecretRooms, 0, kSecretRoomRows);
  for (int k = 0; k < rows; ++k) {
    // Targets may all have died before minFrame, when the row could not fire yet. Reaching that
    // frame forces another look, since no further kill would prompt one.
    if (SecretRoom[k].movieNum == MovieNum && SecretRoom[k].minFrame == CurFrameDisplayed) counts.checkTriggers = 1;
  }
  if (!counts.checkTriggers || GameState != GS_PLAY || !GameOptions.secretrooms || rows <= 0) return;
  for (int k = 0; k < rows; ++k) {
    const SecretRoomEntry& row = SecretRoom[k];
    if (SecretRoomState[k] != 0 || row.movieNum != MovieNum || row.minFrame > CurFrameDisplayed) continue;
    if (AnyTriggerAlive(row)) continue;
    SecretSegSave = CurSegment;
    // Rounded down to a multiple of 15: frame 1000 gives 66 * 15 = 990.
    SecretFrameSave = (CurFrameDisplayed / 15) * 15;
    SecretTrigger = row.room;
    SecretSubst = row.substitute;
    // Marks the row as used so that it can't fire again. The scan goes on, so if several rows
    // qualify in one frame, the last one's room and substitute are kept.
    SecretRoomState[k] = 1;
  }
}

}  // namespace

// --------------------------------------------------------------- interface

int Random(int n) {
  if (n <= 0) return 0;
  // The draw has 16 bits, so an n above 65536 still gives results below 65536.
  return int(uint32_t(RandomNumber() & 0xFFFF) % uint32_t(n));
}

void DisplayFrameObjects(void) {}

void ProcessFrameObjects(int, AlienBlock* block) {
  if (block != nullptr) {
    ProcessObjects(block);
  } else if (GameState == GS_PLAY) {
    // A frame without targets costs no shells: the clips are topped up and
    // a shot only sounds empty.
    for (int p = 0; p < 2; ++p) {
      if (PlayerIdle(p)) continue;
      const int magazine = WeaponOf(p).magazine;
      // Only raises the count; a clip holding more than the magazine is left as it is.
      if (player[p].shells < magazine) player[p].shells = magazine;
    }
    ReadGuns();
    for (int p = 0; p < 2; ++p) {
      if (PlayerActive(p) && (gun_data[p].trigger || gun_data[p].reload)) aud_put(kSoundReload);
    }
  }
  HandlePendingAnims();
}

// ProcessObjects calls this again in each pass, so rewriting must be repeatable: id 3323 of movie
// 4 becomes 1733 with type 19 and passes through unchanged the next time.
int ValidRecord(AlienRecord* record) {
  int id = record->id;
  if (!ValidId(id)) return 0;
  int type = record->type;
  // A record of type 0 takes its type from the table, which must happen before the range check
  // below.
  if (pfts != nullptr && type == 0) type = pfts[id].default_type;
  if (MovieNum == 4) {
    if (id == 3572) return 0;
    if (id == 3849 || id == 3851) type = 39;
    if (id == 3323) {
      id = 1733;
      type = 19;
    }
  }
  if (type < 0 || type >= kShootableTypes) return 0;
  record->id = int16_t(id);
  record->type = int8_t(type);

  if (record->w < 0 || record->h < 0) return 0;
  // Only the right and bottom edges are limited. A target at x = -10 with width 50 passes, while x
  // = 300 with width 30 ends at 330 and is refused.
  if (record->x + record->w > kScreenWidth || record->y + record->h > kScreenHeight) return 0;
  if (pfts != nullptr && pfts[id].level >= kFtsNeverLevel) return 0;
  if (shootable_type[type].kind == KIND_INVALID) return 0;

  if (MovieNum == 0) {
    if (id == 4016) record->type = 4;
    if (id == 3976) record->type = 9;
  } else if (MovieNum == 6) {
    if (id == 4025) record->type = 4;
    if (id == 3515) record->type = 63;
    if (id == 3481) record->type = 62;
  }
  return 1;
}

void ProcessObjects(AlienBlock* block) {
  int n = block->count;
  if (n > kFrameObjects) n = kMaxFrameRecords;
  AlienRecord* records = block->records;

  counts = FrameCounts{};
  // Must come before the main pass, which tests the triggers and positions this leaves in
  // gun_data.
  ReadGameGuns();
  ChopperPresent = 0;

  // Sprites, by the states earlier frames left.
  for (int j = 0; j < n; ++j) {
    AlienRecord* r = &records[j];
    if (!ValidRecord(r)) continue;
    const ShootableType& t = TypeOf(r);
    const bool shown = Shootable[r->id].state == SHOOTABLE_ALIVE || t.kind == KIND_INNOCENT;
    // Mode 1 sprites go in even while their target is alive, because the main pass may kill it in
    // this frame and the activation pass then turns on slot j.
    if ((t.draw_mode == 0 && shown) || t.draw_mode == 1) objInsert(r, int16_t(j));
  }
  for (int j = 0; j < n; ++j) {
    if (ValidRecord(&records[j])) MainPass(j, &records[j]);
  }
  for (int j = n - 1; j >= 0; --j) {
    if (ValidRecord(&records[j])) ActivationPass(j, &records[j]);
  }
  ShotBookkeeping();
  SecretTriggers();
  // A kill in the spin room silences the scream. The decision waits until all records are done, so
  // the order of the two hits within the block does not matter.
  if (counts.innocentScream && !counts.spinKill) BabeScream();
}

int CheckGunCollision(int p, int, const AlienRecord* record) {
  if (!ValidPlayer(p) || record == nullptr) return 0;
  if (GameState == GS_ROOM_DUCK && record->id >= 400) return 0;
  const int kind = (record->type >= 0 && record->type < kShootableTypes) ? shootable_type[record->type].kind : 0;
  int mx, my;
  if (kind == KIND_INNOCENT) {
    // An innocent has no margin: the shot must land strictly inside the rectangle, whatever the
    // weapon.
    mx = my = 0;
  } else if (kind == KIND_MARKED_ENEMY) {
    // A fixed margin that ignores the weapon. With x = 100 and w = 20, gun positions 97 to 123
    // hit.
    mx = my = 4;
  } else if (kind == KIND_BREAKABLE) {
    mx = WeaponOf(p).break_margin_x;
    my = WeaponOf(p).break_margin_y;
  } else {
    mx = WeaponOf(p).people_margin_x;
    my = WeaponOf(p).people_margin_y;
  }
  const int gx = gun_data[p].x, gy = gun_data[p].y;
  const int x = record->x, y = record->y, w = record->w, h = record->h;
  if (mx != 0 || my != 0) return x - mx < gx && gx < x + w + mx && y - my < gy && gy < y + h + my;
  if (!(x < gx && gx < x + w && y < gy && gy < y + h)) return 0;
  // With x = 100 and w = 40, only 111 to 129 count across, and the height is narrowed the same
  // way.
  if (GameState == GS_ROOM_SPIN && record->id == 3084) {
    // Only the middle half of this one counts.
    return x + w / 4 < gx && gx < x + 3 * w / 4 && y + h / 4 < gy && gy < y + 3 * h / 4;
  }
  return 1;
}

// Choosing a victim and harming one are separate steps: a shot aimed at a player who can't be hurt
// is dropped, not passed on to the other player.
void KillPlayer(const AlienRecord* record) {
  if (GameState != GS_PLAY || record == nullptr) return;
  int victim = 0;
  const int engaged = NumActive() + NumContinueWait();
  if (engaged == 1) {
    victim = PlayerActive(0) ? 0 : 1;
  } else if (engaged == 2) {
    // The target's centre picks the side: x = 100 with w = 60 gives 130 and hits the left player,
    // while x = 150 with w = 20 gives 160 and is drawn at random.
    const int c = record->x + record->w / 2;
    if (c < 140) {
      victim = 0;
    } else if (c >= 180) {
      victim = 1;
    } else {
      const uint32_t r = uint32_t(RandomNumber() & 0xFFFF) % 65535u;
      victim = (r & 1) ? 0 : 1;
    }
  }
  PlayerRecord& v = player[victim];
  // Also catches a player waiting to continue, who is counted in engaged but is not active.
  if (!PlayerActive(victim) || v.invulnerability != 0) return;
  if (v.lives == 1 && v.playTime < kLastLifeGrace) return;
  ++v.timesShot;
  TakeLife(victim, 0);
  StartCrack(victim);
  aud_put(kSoundShot);
}

// Enemy fire comes in with force 0 and a killed innocent with force 1, so invulnerability is no
// shelter from the penalty for shooting innocents.
void TakeLife(int p, int force) {
  if (!ValidPlayer(p) || !PlayerActive(p)) return;
  PlayerRecord& pl = player[p];
  if (pl.invulnerability != 0 && !force) return;
  // A weapon picked up at VBL 1000 is still kept at 1180 and lost from 1181 on. The shells are
  // reset with it, since the count belonged to the other magazine.
  if (pl.weapon != 0 && VBLcounter - uint32_t(pl.pickupTime) > kPickupKeep) {
    pl.weapon = 0;
    pl.shells = weapon_defs[0].magazine;
  }
  --pl.lives;
  if (pl.lives > 0) {
    pl.invulnerability = kLifeLostInvulnerability;
    pl.lifeTime = 0;
    return;
  }
  pl.lives = 0;
  // Must be tested before p is stopped or ended below. p passed PlayerActive at the top, so a
  // count of 1 means nobody else is playing.
  if (NumActive() == 1) {
    // The movie waits for a continue from the frame after this one.
    ContinueFrame = CurFrameDisplayed + 1;
    ContinueState = 1;
    StopMovie(1);
  }
  // The upper 16 bits decide: 0x00020000 gives 2 and leads to StopPlayer, while 0x00008000 gives 0
  // and ends the player's game.
  if ((cn_credits(p) >> 16) > 0) {
    StopPlayer(p);
  } else {
    EndGamePlayer(p);
  }
  pl.shells = 0;
}

void AddScore(int p, const AlienRecord* record, int) {
  if (!ValidPlayer(p) || record == nullptr) return;
  // Counted before the scoring test, so kills in the secret rooms, which add no score here, still
  // reach the tally.
  ++SecretHits[p];
  if (!InScoringPlay() || record->type < 0 || record->type >= kShootableTypes) return;
  const ShootableType& t = shootable_type[record->type];
  PlayerRecord& pl = player[p];
  pl.score += t.score;
  pl.waveScore += t.score;
  if (IsEnemyKind(t.kind)) {
    ++pl.kills;
    ++pl.waveKills;
    // The base score is already in, so a quick kill of a 500-point enemy adds 1000 in total.
    if (Reflex(record)) {
      // A quick kill scores twice.
      pl.score += t.score;
      pl.waveScore += t.score;
    }
  } else if (t.kind == KIND_BREAKABLE) {
    ++pl.breakablesHit;
    ++pl.waveBreakables;
  } else if (t.kind == KIND_INNOCENT) {
    ++pl.innocentsHit;
  }
}

void InitShootable(int movie) {
  for (int id = 0; id < kShootables; ++id) {
    // These ids keep their state when movie 6 is re-armed, so those already dead stay dead.
    if (movie == 6 && id >= 1827 && id <= 1831) continue;
    ShootableState& s = Shootable[id];
    s.state = SHOOTABLE_ALIVE;
    s.hits = 0;
    // Makes the target count as unseen again, which lets Suppressed judge it afresh.
    s.type = -1;
    // This drops SHOOT_TRIGGER too, so trigger marks have to be set after this call, not before
    // it.
    s.flags = 0;
  }
  if (movie == 0) {
    for (int id = 3691; id <= 3701; ++id) Shootable[id].state = SHOOTABLE_DEAD;
  } else if (movie == 5 && GameOptions.content == 0) {
    Shootable[3577].state = SHOOTABLE_ABSENT;
    Shootable[3555].state = SHOOTABLE_ABSENT;
  } else if (movie == 6 && GameOptions.content == 0) {
    Shootable[3543].state = SHOOTABLE_ABSENT;
    Shootable[3542].state = SHOOTABLE_ABSENT;
    Shootable[3500].state = SHOOTABLE_ABSENT;
  }
}

void ReadGameGuns(void) {
  if (GameState == GS_ATTRACT) {
    // Demonstration shots: one gun at a random point while bit 3 of the
    // clock is set.
    if ((VBLcounter & 8) == 0) {
      gun_data[0].trigger = gun_data[1].trigger = 0;
      return;
    }
    player[0].weapon = player[1].weapon = 0;
    const int f = (RandomNumber() & 0xFFFF) & 1;
    gun_data[f].trigger = 1;
    gun_data[1 - f].trigger = 0;
    // The shots fall within y 50 to 176 and x 32 to 286.
    gun_data[f].y = 50 + (RandomNumber() & 0xFFFF) % 127;
    gun_data[f].x = 32 + (RandomNumber() & 0xFFFF) % 255;
    return;
  }
  ReadGuns();
  for (int p = 0; p < 2; ++p) {
    if (!PlayerActive(p)) continue;
    PlayerRecord& pl = player[p];
    const WeaponDef& w = WeaponOf(p);
    const WeaponSide& side = w.side[p];
    if (InScoringPlay()) {
      // A full clip ignores the reload, sound included. Reload is handled before the trigger, so
      // doing both in one frame fires from the fresh clip; clearing retriggerTime cancels an
      // automatic shot still due.
      if (gun_data[p].reload && pl.shells < w.magazine) {
        pl.shells = w.magazine;
        pl.retriggerTime = 0;
        aud_put(kSoundReload);
      }
      if (gun_data[p].trigger) {
        if (pl.shells > 0) {
          aud_put(side.shot_sound2);
          aud_put(side.shot_sound);
          TriggerSightAnim(p);
          LaunchCasing(p);
          // Each automatic shot books the next one 4 VBLs later: fired at 1000, due at 1004. An
          // empty clip books nothing, which ends the burst.
          if (w.auto_fire) pl.retriggerTime = int32_t(VBLcounter + 4);
          ++pl.shots;
          --pl.shells;
        } else {
          gun_data[p].trigger = 0;  // an empty clip hits nothing
        }
      }
    } else if (gun_data[p].trigger) {
      // Outside scoring play shots are free: they use no shells and are not counted in shots.
      aud_put(side.shot_sound2);
      aud_put(side.shot_sound);
      TriggerSightAnim(p);
      if (w.auto_fire) pl.retriggerTime = int32_t(VBLcounter + 4);
    }
    // A retriggerTime of 0 means no shot is due. It is cleared before gun_retrigger so that one
    // booking yields one shot, even when the frame comes later than the due time.
    if (w.auto_fire && pl.retriggerTime != 0 && uint32_t(pl.retriggerTime) <= VBLcounter) {
      pl.retriggerTime = 0;
      gun_retrigger(p);
    }
  }
}
