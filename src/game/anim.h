// The short-lived sprites that give shooting its feedback (module anims): a
// death animation where a target is killed (four at a time), debris chunks
// thrown from a killed enemy (24), shell casings ejected at each shot (4) and
// a bullet mark at each player's last miss or wound (one per player), with
// the screams and small sound calls that go with them. All are sprite
// objects created once, hidden, by InitAnims and reused in rotation without
// looking whether a slot is busy; nothing is allocated while a mission
// plays. Positions and speeds of debris and casings are 24.8 fixed point.
#pragma once

#include <cstdint>

#include "framework/gamehooks.h"

struct Ob;
struct AlienRecord;

struct Anim {
  Ob* ob;
  int active;
  int delay;      // game steps each picture is shown
  int countdown;
  int frame;      // the next main-bank frame to show
  int last;       // the last frame
  int id;         // the target it follows; -1 none
};

struct Chunk {
  int active;
  int id;              // the target it came from, -1 none
  int32_t x, y;        // 24.8
  int32_t vx, vy;      // 24.8 per game step
  Ob* ob;
};

struct Casing {
  int active;
  int id;              // always -1
  int32_t x, y;
  int32_t vx, vy;
  Ob* ob;
};

struct MissMark {
  int active;
  Ob* ob;
  uint32_t time;  // VBLcounter when shown
};

constexpr int kAnims = 4;
constexpr int kChunks = 24;
constexpr int kCasings = 4;

extern Anim anim[kAnims];
extern int CurAnim;
extern Chunk chunks[kChunks];
extern int CurChunk;
extern Casing casings[kCasings];
extern int CurCasing;
extern MissMark Miss[2];

// Scream sound codes.
extern const int MaleInnocentSFXtab[1];
extern const int MaleTerroristSFXtab[3];
extern const int FemaleInnocentSFXtab[2];
extern const int FemaleTerroristSFXtab[3];
extern const int ChickenSFXtab[2];

// The death-animation codes of shootable_type's death_anim.
constexpr int ANIM_INNOCENT = 10;
constexpr int ANIM_ENEMY = 11;

// who of StartAnim: the left player, the right player, both (a kill by both
// in one frame, placed at the left player's gun).
constexpr int ANIM_WHO_BOTH = 3;

// Creates every object of this module, hidden (once, at game
// initialisation; a second call makes nothing new).
void InitAnims(void);
// A death animation for a record of the current frame (the code is then the
// record's type's death_anim) or, with no record, for a bonus-room target.
// An unknown code starts nothing.
void StartAnim(int code, const AlienRecord* record, int who);
// Puts the animations that follow a target on its last rectangle.
void UpdateAnims(void);
// UpdateAnims, then one step of every animation's pictures.
void HandlePendingAnims(void);
// The frames of an enemy death in slot a, by the options' splat style.
void EnemySplat(int both, int a, int who);
// KillAllAnim (gamehooks.h) stops and hides everything of this module.

void LaunchChunk(const AlienRecord* record, int hscale, int vscale, int x, int y);
void UpdateChunks(void);
void LaunchCasing(int p);
void UpdateCasings(void);
void DisplayMiss(int p);
void UpdateMiss(void);

// One female innocent scream.
void BabeScream(void);
// Plays code a through aud_mput with the sound record {a, b, c, d}.
void StartCustomSFX(int a, int b, int c, int d);
