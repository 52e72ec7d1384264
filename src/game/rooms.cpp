// The secret bonus rooms' common frame (rooms.h): the room table, the
// set-ups of the target rooms and the movie rooms, and the shared part of a
// target room's step.
#include "game/rooms.h"

#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "game/anim.h"
#include "game/doors.h"
#include "game/framedefs.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/targets.h"

namespace {

// Turns a row of RoomTab into a running bonus room. SetupRoom calls the row's setup pointer; the
// Init functions pass their own kind to SetupTargetRoom, which makes the targets and takes tables,
// time, sound and state from the row, or to SetupMovieRoom, which starts a segment. A target
// room's step then goes through RoomShots, which reads the guns and handles the targets before it
// judges each player's shot. Rows are found by position, so RoomTab must stay in RoomKind order.
template <size_t N>
constexpr int Rows(const std::array<FrameDef, N>&) {
  return int(N);
}

}  // namespace

// clang-format off
const RoomEntry RoomTab[kRoomCount] = {
    {"BONE", GS_ROOM_BONE, ROOMSTYLE_MOVIE, InitBonesPlay, 0, -1, nullptr, 0, nullptr, 11, nullptr, "SECB.FRM"},
    {"SHARK", GS_ROOM_SHARK, ROOMSTYLE_TARGETS, InitSharkRoom, 900, AUD_LOOP_SHARK,
     shark_frame_def.data(), Rows(shark_frame_def), &SharkFrames, -1, "BG_SUB", nullptr},
    {"ROACH", GS_ROOM_ROACH, ROOMSTYLE_MOVIE, InitRoachPlay, 0, -1, nullptr, 0, nullptr, 12, nullptr, "SECD.FRM"},
    {"LOLLIBOT", GS_ROOM_LOLLIBOT, ROOMSTYLE_MOVIE, InitLollibotPlay, 0, -1, nullptr, 0, nullptr, 13, nullptr,
     "SECE.FRM"},
    {"ROTOR", GS_ROOM_ROTOR, ROOMSTYLE_MOVIE, InitRotorPlay, 0, -1, nullptr, 0, nullptr, 14, nullptr, "SECG.FRM"},
    {"CHICKEN", GS_ROOM_CHICKEN, ROOMSTYLE_MOVIE, InitChickenPlay, 0, -1, nullptr, 0, nullptr, 15, nullptr,
     "SECI.FRM"},
    {"STAR", GS_ROOM_STAR, ROOMSTYLE_STAR, InitStarRoom, 1500, AUD_LOOP_STAR, nullptr, 0, nullptr, -1, "BG_STAR",
     nullptr},
    {"GLASS", GS_ROOM_GLASS, ROOMSTYLE_MOVIE, InitGlassPlay, 0, -1, nullptr, 0, nullptr, 16, nullptr, "SECL.FRM"},
    {"SPIN", GS_ROOM_SPIN, ROOMSTYLE_MOVIE, InitSpinPlay, 0, -1, nullptr, 0, nullptr, 17, nullptr, "SECK.FRM"},
    {"VAULT", GS_ROOM_VAULT, ROOMSTYLE_MOVIE, InitVaultPlay, 0, -1, nullptr, 0, nullptr, 3, nullptr, "SECV.FRM"},
    {"CARD", GS_ROOM_CARD, ROOMSTYLE_CARDS, InitCardRoom, 900, AUD_LOOP_CARD, nullptr, 0, &CardFrames, -1,
     "BG_CARD", nullptr},
    // The pool room is entered without a door and loads no first frame.
    {"POOL", GS_ROOM_POOL, ROOMSTYLE_MOVIE, InitPoolPlay, 0, -1, nullptr, 0, nullptr, 18, nullptr, nullptr},
    {"DUCK", GS_ROOM_DUCK, ROOMSTYLE_MOVIE, InitDuckPlay, 0, -1, nullptr, 0, nullptr, 19, nullptr, "SECN.FRM"},
    {"HEAD", GS_ROOM_HEAD, ROOMSTYLE_TARGETS, InitHeadRoom, 1200, 71, heads_frame_def.data(),
     Rows(heads_frame_def), &HeadsFrames, -1, "BG_HEAD", nullptr},
    {"DUCK2", GS_ROOM_DUCK2, ROOMSTYLE_TARGETS, InitDuck2Room, 900, AUD_LOOP_DUCK2, duck2_frame_def.data(),
     Rows(duck2_frame_def), &Duck2Frames, -1, "BG_DUCK2", nullptr},
    {"CARRACE", GS_ROOM_CARRACE, ROOMSTYLE_TARGETS, InitCarRaceRoom, 720, AUD_LOOP_DUCK2, carrace_frame_def.data(),
     Rows(carrace_frame_def), &CarRaceFrames, -1, "BG_CRACE", nullptr},
    {"HORSERACE", GS_ROOM_HORSERACE, ROOMSTYLE_TARGETS, InitHorseRaceRoom, 720, 71, horserace_frame_def.data(),
     Rows(horserace_frame_def), &HorseRaceFrames, -1, "BG_HRACE", nullptr},
    {"CLOWN", GS_ROOM_CLOWN, ROOMSTYLE_TARGETS, InitClownRoom, 720, AUD_LOOP_CLOWN, clown_frame_def.data(),
     Rows(clown_frame_def), &ClownFrames, -1, "BG_CLOWN", nullptr},
    {"LEDGE", GS_ROOM_LEDGE, ROOMSTYLE_TARGETS, InitLedgeRoom, 900, AUD_LOOP_CLOWN, ledge_frame_def.data(),
     Rows(ledge_frame_def), &LedgeFrames, -1, "BG_LEDGE", nullptr},
    {"COMPUBRICK", GS_ROOM_COMPUBRICK, ROOMSTYLE_TARGETS, InitCompuBrickRoom, 900, AUD_LOOP_CARD,
     compubrick_frame_def.data(), Rows(compubrick_frame_def), &CompuBrickFrames, -1, "BG_COMPU", nullptr},
    {"BOARD", GS_ROOM_BOARD, ROOMSTYLE_TARGETS, InitBoardRoom, 900, 71, board_frame_def.data(),
     Rows(board_frame_def), &BoardFrames, -1, "BG_BOARD", nullptr},
    {"SUB", GS_ROOM_SUB, ROOMSTYLE_TARGETS, InitSubRoom, 900, AUD_LOOP_SHARK, sub_frame_def.data(),
     Rows(sub_frame_def), &SubFrames, -1, "BG_SUB", nullptr},
    {"ROCK", GS_ROOM_ROCK, ROOMSTYLE_TARGETS, InitRockRoom, 900, 71, rock_frame_def.data(), Rows(rock_frame_def),
     &RockFrames, -1, "BG_ROCK", nullptr},
};
// clang-format on

const RoomEntry* RoomByKind(int kind) { return kind >= 0 && kind < kRoomCount ? &RoomTab[kind] : nullptr; }

void SetupRoom(int kind) {
  const RoomEntry* room = RoomByKind(kind);
  if (room != nullptr && room->setup != nullptr) room->setup();
}

namespace {

// The common set-up of a target room; `count` targets (-1: 8).
void SetupTargetRoom(int kind, int count, void (*placements)(void)) {
  // The kind is not checked, and the row's frames pointer is followed below, so only a row with
  // frame tables may come here; the movie rows and the star row hold null there.
  const RoomEntry& room = RoomTab[kind];
  // Has to come before the table pointers are set: InitTargets points them at the general frame
  // table and SharkFrames, which would replace the room's own.
  InitTargets(count);
  StopMovie(0);  // the door movie is done
  pTargetTable = room.frameDefs;
  pTargetFrames = room.frameCount;
  // The row holds the address of the bank's pointer, so the bank in force at set-up time is the
  // one used.
  pTargetData = *room.frames;
  // A zero in vbltimer[1] makes the first RoomShots step the death animations at once, provided
  // VBLcounter has passed 3.
  vbltimer[0] = vbltimer[1] = 0;
  vbltimer[2] = VBLcounter;
  vbltimer[3] = 0;
  SecretTimer = room.time;
  ClearGuns();  // no shot made during the door counts
  // Needs both the free slots and the room's tables: the constructors take a slot and size the
  // sprite through SetTargetGFX. With null the room starts with no active target.
  if (placements != nullptr) placements();
  aud_put(room.sound);
  GameState = room.state;
}

// Only for rows with a segment: a target room's row has -1, which would index before the start of
// segments.
void SetupMovieRoom(int kind) {
  const RoomEntry& room = RoomTab[kind];
  StopMovie(2);
  GameState = room.state;
  const SegmentEntry& row = segments[room.segment];
  StartSegment(room.segment, row.firstFrame, row.lastFrame);
}

}  // namespace

void InitSharkRoom(void) { SetupTargetRoom(ROOM_SHARK, -1, nullptr); }
void InitHeadRoom(void) { SetupTargetRoom(ROOM_HEAD, -1, nullptr); }
void InitDuck2Room(void) { SetupTargetRoom(ROOM_DUCK2, -1, nullptr); }
void InitCarRaceRoom(void) { SetupTargetRoom(ROOM_CARRACE, -1, PlaceCarRace); }
void InitHorseRaceRoom(void) { SetupTargetRoom(ROOM_HORSERACE, -1, PlaceHorseRace); }
void InitClownRoom(void) { SetupTargetRoom(ROOM_CLOWN, -1, PlaceClown); }
void InitLedgeRoom(void) { SetupTargetRoom(ROOM_LEDGE, -1, PlaceLedge); }
// Asks for 100 slots, where -1 would give 8.
void InitCompuBrickRoom(void) { SetupTargetRoom(ROOM_COMPUBRICK, 100, PlaceCompuBrick); }
void InitBoardRoom(void) { SetupTargetRoom(ROOM_BOARD, -1, nullptr); }
void InitSubRoom(void) { SetupTargetRoom(ROOM_SUB, -1, nullptr); }
void InitRockRoom(void) { SetupTargetRoom(ROOM_ROCK, -1, nullptr); }

void InitBonesPlay(void) { SetupMovieRoom(ROOM_BONE); }
void InitRoachPlay(void) { SetupMovieRoom(ROOM_ROACH); }
void InitLollibotPlay(void) { SetupMovieRoom(ROOM_LOLLIBOT); }
void InitRotorPlay(void) { SetupMovieRoom(ROOM_ROTOR); }
void InitChickenPlay(void) { SetupMovieRoom(ROOM_CHICKEN); }
void InitGlassPlay(void) { SetupMovieRoom(ROOM_GLASS); }
void InitSpinPlay(void) { SetupMovieRoom(ROOM_SPIN); }
void InitVaultPlay(void) { SetupMovieRoom(ROOM_VAULT); }
void InitPoolPlay(void) { SetupMovieRoom(ROOM_POOL); }
void InitDuckPlay(void) { SetupMovieRoom(ROOM_DUCK); }

void CountRoomHit(int p) { SecretHits[p] += 1; }

void RoomShots(int clearIndex, void (*hitRule)(int p)) {
  // Must be cleared before HandleTargets, which skips the hit test of a player whose HitTarget is
  // still set.
  HitTarget[0] = HitTarget[1] = 0;
  // When the index is kept, it may name a slot from an earlier step, so it means something only
  // while HitTarget is set.
  if (clearIndex != 0) HitTargetIndex[0] = HitTargetIndex[1] = -1;
  // Comes before HandleTargets so that the targets are tested against this step's triggers and
  // positions.
  ReadGameGuns();
  HandleTargets();
  // The left player goes first, and hit rules rely on it: when both steeds reach the finish in one
  // step, only the left player gets the bonus.
  for (int p = 0; p < 2; ++p) {
    if (gun_data[p].trigger == 0) continue;
    // A shot that struck only a swimmer, steed or balloon also ends here, since those kinds never
    // set HitTarget.
    if (HitTarget[p] == 0)
      DisplayMiss(p);
    else if (hitRule != nullptr)
      hitRule(p);
  }
  // Restarts from the current count and does not catch up: after a step at 100 the next is due at
  // 104, and if it comes as late as 110 the animations still advance once.
  if (VBLcounter - vbltimer[1] > 3) {
    vbltimer[1] = VBLcounter;
    HandlePendingAnims();
  }
}
