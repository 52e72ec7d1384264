// The secret bonus rooms' common frame: the table of the 23 rooms (by
// RoomKind: name, game state, style, set-up, time, entry sound, frame
// tables, still background, first-frame picture), the set-ups of the target
// rooms and the movie rooms, and the shared part of a target room's step.
// The state machine performs a room's set-up in its door-close step, calls
// the room's step while the room's state is current, and ends it into the
// tally. The rooms' own launches and hit rules, and the star room, are
// their modules' (declared here; written in launchrooms, racerooms,
// ledgerooms and starroom).
#pragma once

#include <cstdint>

#include "game/roomtargets.h"

struct FrameDef;
struct NxNFrame;

enum RoomStyle : int {
  ROOMSTYLE_MOVIE,    // a short secret movie played as a segment
  ROOMSTYLE_TARGETS,  // sprite targets over a still background
  ROOMSTYLE_STAR,     // shots paint holes into the still background
  ROOMSTYLE_CARDS,    // the pairs game
};

struct RoomEntry {
  const char* name;
  int state;                    // GameStateCode
  int style;                    // RoomStyle
  void (*setup)(void);          // performed by the door-close step
  int time;                     // SecretTimer of a timed room, 0 for none
  int sound;                    // entry sound, -1 for none
  const FrameDef* frameDefs;    // the targets' frame descriptors, or null
  int frameCount;
  const NxNFrame* const* const* frames;  // the room bank's view, or null
  int segment;                  // the movie room's row of segments, -1 none
  const char* background;       // still-background base name, or null
  const char* firstFrame;       // the movie room's first-frame FRM, or null
};

constexpr int kRoomCount = 23;
// Indexed by RoomKind.
extern const RoomEntry RoomTab[kRoomCount];
// The row of a RoomKind, null outside 0..22.
const RoomEntry* RoomByKind(int kind);

// Where still backgrounds and first-frame pictures lie.
constexpr const char kRoomArtFolder[] = "E:\\QUELFIRE\\ART\\GFX\\";

// Target rooms before the last this many VBLs launch nothing new.
constexpr int kRoomLastLaunch = 120;
// Points per room hit the tally counts into SecretScore.
constexpr int kRoomHitPoints = 100;

// ---------------------------------------------------------------- set-ups

void InitSharkRoom(void);
void InitHeadRoom(void);
void InitDuck2Room(void);
void InitCarRaceRoom(void);
void InitHorseRaceRoom(void);
void InitClownRoom(void);
void InitLedgeRoom(void);
void InitCompuBrickRoom(void);
void InitBoardRoom(void);
void InitSubRoom(void);
void InitRockRoom(void);
void InitBonesPlay(void);
void InitRoachPlay(void);
void InitLollibotPlay(void);
void InitRotorPlay(void);
void InitChickenPlay(void);
void InitGlassPlay(void);
void InitSpinPlay(void);
void InitVaultPlay(void);
void InitPoolPlay(void);
void InitDuckPlay(void);
// Performs the set-up of room `kind` (nothing for an unknown kind).
void SetupRoom(int kind);

// Steps 2 to 6 of a target room's step: clears HitTarget (and
// HitTargetIndex when clearIndex is set), reads the guns, handles the
// targets, shows a miss for a shot that hit nothing counted and runs
// hitRule(p) for one that did, and steps the death animations every 4 VBLs.
void RoomShots(int clearIndex, void (*hitRule)(int p));
// The usual hit rule: one room hit for player p.
void CountRoomHit(int p);

// ------------------------------------------ the rooms' own modules (hooks)

// The placements of a target room's set-up, between its common steps and
// its entry sound.
void PlaceCarRace(void);
void PlaceHorseRace(void);
void PlaceClown(void);
void PlaceLedge(void);
void PlaceCompuBrick(void);
// The star room's set-up.
void InitStarRoom(void);

// One step of a timed target room while its time lasts.
void SharkPlay(void);
void HeadPlay(void);
void Duck2Play(void);
void CarRacePlay(void);
void HorseRacePlay(void);
void ClownPlay(void);
void LedgePlay(void);
void CompuBrickPlay(void);
void BoardPlay(void);
void SubPlay(void);
void RockPlay(void);
// One step of the star room; nonzero when the room is over.
int StarPlay(void);
// The star room's counts.
extern int Starleftcount, Starrightcount;
