// The per-frame target processing (module objects): the handler of each
// shown movie frame's block of target records. It validates the records,
// keeps one run-time state per target id, puts the targets' sprites into the
// frame's sprite slots, reads the guns, decides hits and kills, scores them,
// starts death animations, lets living enemies shoot the players through the
// frame-to-shoot tables, plays the records' sound cues and fires the
// secret-room triggers. Also the life and score bookkeeping that hits lead
// to, the game's gun reading with clips, reload and auto-fire (or the
// demonstration shots of attract mode), and the game's Random.
//
// Every value a record carries comes from the movie file: ids, types, sizes
// and positions are bounded before they index anything, and ids derived from
// a record's id (partners, markers, linked parts) are used only inside the
// state array.
#pragma once

#include <cstdint>

#include "framework/gamehooks.h"
#include "framework/movieglue.h"

// The run-time state of one target id.
struct ShootableState {
  int32_t x, y;    // the rectangle's top-left corner as last seen
  int16_t w;       // width as last seen
  uint8_t state;   // SHOOTABLE_ABSENT, SHOOTABLE_ALIVE, SHOOTABLE_DEAD
  uint8_t hits;    // hits taken
  uint8_t flags;   // SHOOT_*
  int8_t type;     // the record's type once seen alive; -1 until then
  uint8_t h;       // the low 8 bits of the height as last seen
};
static_assert(sizeof(ShootableState) == 16, "a target's state is 16 bytes");

constexpr uint8_t SHOOTABLE_ABSENT = 0;  // suppressed, never shown alive
constexpr uint8_t SHOOTABLE_ALIVE = 1;
constexpr uint8_t SHOOTABLE_DEAD = 2;

constexpr uint8_t SHOOT_KILLED_P0 = 0x01;  // killed by the left player
constexpr uint8_t SHOOT_KILLED_P1 = 0x02;  // killed by the right player
constexpr uint8_t SHOOT_WOUNDED = 0x04;    // hit, not killed, in this frame: flashes
constexpr uint8_t SHOOT_FIRED = 0x08;      // has fired at the players
constexpr uint8_t SHOOT_TRIGGER = 0x10;    // a secret-room trigger

constexpr int kShootables = 4096;
extern ShootableState Shootable[kShootables];

// A block holds more records than the frame has sprite slots: a count above
// kFrameObjects is cut to this many.
constexpr int kMaxFrameRecords = 249;

// VBLcounter at the last innocent killed; 0 once the state machine has
// cleared it after the innocent delay.
extern int InnocentVBL;
// Kills per player counted for the bonus-room tally.
extern int SecretHits[2];

// The per-frame hook (gamehooks.h): ProcessFrameObjects(0, block).

// The whole processing of a frame with records.
void ProcessObjects(AlienBlock* block);
// 1 when the record is valid; may rewrite its id and type in place.
int ValidRecord(AlienRecord* record);
// 1 when player p's shot hits the record (the index is not used).
int CheckGunCollision(int p, int index, const AlienRecord* record);
// The enemy of the record shoots a player.
void KillPlayer(const AlienRecord* record);
// Takes one life from player p; force takes it even while invulnerable.
void TakeLife(int p, int force);
// Scores a kill of the record by player p (the third argument is not used).
void AddScore(int p, const AlienRecord* record, int zero);
// Re-arms every target for a segment start of `movie`.
void InitShootable(int movie);
// Both guns with clips, reload and auto-fire; the demonstration shots in
// attract mode.
void ReadGameGuns(void);
// 0..n-1 from the engine's generator: (RandomNumber() & 0xFFFF) mod n; 0
// for n of 0 or less (which draws nothing).
int Random(int n);
// Does nothing; the state machine and the attract sequencer call it.
void DisplayFrameObjects(void);
