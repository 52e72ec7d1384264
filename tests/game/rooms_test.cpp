// The bonus rooms' common frame, on the whole game library run by GameMain
// (over a disc with the banks and the rooms' backgrounds but no movies: a
// started movie is done at once): every one of the 23 rooms set up by the
// door-close step, played to its end at its time (or its movie's) under the
// game clock, tallied and left through its door; the tally's bonus shown
// but kept out of the players' scores.
#include "game/rooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bank_fixture.h"
#include "engine/heap.h"
#include "engine/scan.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gametask.h"
#include "framework/movieglue.h"
#include "framework/options.h"
#include "framework/plotfn.h"
#include "framework/render.h"
#include "game/attract.h"
#include "game/doors.h"
#include "game/framedefs.h"
#include "game/game.h"
#include "game/money.h"
#include "game/player.h"
#include "game/targets.h"
#include "media/soundtask.h"
#include "platform/platform.h"
#include "tools/disc/rooms.h"
#include "tools/ftswriter.h"

namespace {

std::vector<int> played;
int nextChannel = 0;

int RecordingSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t) {
  if (msg != SOUND_PLAY) return 0;
  played.push_back(int(p1 & 0xFF));
  return nextChannel++;
}

class Rooms : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    TResourceInit(kResourcePoolSize);
    gametest::WriteGfxBank(folder());
    gametest::WriteRoomBank(folder());
    gametest::WriteCreditBank(folder());
    ASSERT_TRUE(disc::WriteRoomBackgrounds(disc::DiscTree{folder()}));
    std::filesystem::create_directories(folder() + "/QUELFIRE/MOVIES");
    ASSERT_TRUE(tools::WriteBytes(folder() + "/QUELFIRE/MOVIES/FTS.DAT", tools::WriteFtsTables({})));
    soundTask_ = ITask{};
    soundTask_.procedure = RecordingSoundTask;
    _SOUND_SoundTask = &soundTask_;
    aud_init(0);
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    VBLcounter = 5000;
    DeltaVBL = 0;
    bInputValid = 0;
    MoviePlayerInit();
    GameInit();
    played.clear();
  }
  void TearDown() override {
    StopMovie(0);
    ClearAllTargets();
    _SOUND_SoundTask = nullptr;
    plat::TakeShownBoxes();
    TResourceClose();
    BankTest::TearDown();
  }
  // One game step a VBL after the last, with the game loop's count-down of
  // the room's time.
  static void Step() {
    VBLcounter += 1;
    DeltaVBL = 1;
    if (bPaused == 0 && SecretTimer > 0) SecretTimer -= DeltaVBL;
    bInputValid = 1;
    GameMain();
    bInputValid = 0;
  }
  // Steps until the state leaves `state`; the VBLs that took.
  static uint32_t StepWhile(int state, uint32_t limit = 5000) {
    const uint32_t t0 = VBLcounter;
    while (GameState == state && VBLcounter - t0 < limit) Step();
    return VBLcounter - t0;
  }
  // The door-close step of a door into room `kind`.
  static void Enter(int kind) {
    GameState = GS_DOOR_CLOSE;
    SecretTrigger = kind;
    SecretSegSave = 0;
    SecretFrameSave = 0;
    bMovieDonePlaying = 1;
    played.clear();
    Step();
  }

  ITask soundTask_{};
};

TEST_F(Rooms, EveryRoomIsSetUpByItsDoorEndsAtItsTimeAndIsTalliedBackThroughItsDoor) {
  for (int kind = 0; kind < kRoomCount; ++kind) {
    const RoomEntry& room = RoomTab[kind];
    SCOPED_TRACE(room.name);
    DoorSelect = 0;
    Enter(kind);
    ASSERT_EQ(GameState, room.state);
    const uint32_t start = VBLcounter;
    if (room.style == ROOMSTYLE_MOVIE) {
      EXPECT_EQ(MovieNum, segments[room.segment].movieNum);
    } else {
      EXPECT_EQ(SecretTimer, room.time);
      EXPECT_EQ(vbltimer[0], 0u);
      EXPECT_EQ(vbltimer[2], start);
      EXPECT_NE(std::find(played.begin(), played.end(), room.sound), played.end()) << room.sound;
    }
    if (room.style == ROOMSTYLE_TARGETS) {
      EXPECT_EQ(NumTargets, kind == ROOM_COMPUBRICK ? 100 : 8);
      EXPECT_NE(target, nullptr);
      EXPECT_EQ(pTargetTable, room.frameDefs);
      EXPECT_EQ(pTargetData, *room.frames);
    }

    const uint32_t lasted = StepWhile(room.state);
    if (kind == ROOM_POOL) {
      // Straight back through no door, with no tally.
      EXPECT_EQ(GameState, GS_DOOR_CLOSE);
      EXPECT_EQ(DoorIndex, -1);
      StepWhile(GS_DOOR_CLOSE);
      EXPECT_EQ(GameState, GS_PLAY);
      continue;
    }
    EXPECT_EQ(lasted, room.style == ROOMSTYLE_MOVIE ? 1u : uint32_t(room.time));
    EXPECT_EQ(GameState, GS_ROOM_END);
    EXPECT_EQ(SecretStateWas, room.state);
    StepWhile(GS_ROOM_END);
    StepWhile(GS_ROOM_TALLY);
    EXPECT_EQ(GameState, GS_DOOR_OPEN);
    EXPECT_EQ(DoorIndex, kind == ROOM_CARD ? kCardRoomDoor : 1);
    EXPECT_EQ(SecretTrigger, -1);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(bDrawBackground, 0);
    StepWhile(GS_DOOR_OPEN);
    StepWhile(GS_DOOR_CLOSE);
    EXPECT_EQ(GameState, GS_PLAY);
  }
}

TEST_F(Rooms, TheTallyShowsAHundredARoomHitButTheScoresKeepTheirPoints) {
  Enter(ROOM_SHARK);
  player[0].score = 1234;
  player[1].score = 55;
  StepWhile(GS_ROOM_SHARK);
  ASSERT_EQ(GameState, GS_ROOM_END);
  SecretHits[0] = 3;
  SecretHits[1] = 2;
  StepWhile(GS_ROOM_END);
  uint32_t counted = 0;
  while (GameState == GS_ROOM_TALLY && counted++ < 1000) Step();
  EXPECT_EQ(SecretScore[0], 3 * kRoomHitPoints);
  EXPECT_EQ(SecretScore[1], 2 * kRoomHitPoints);
  EXPECT_EQ(player[0].score, 1234);
  EXPECT_EQ(player[1].score, 55);
}

TEST_F(Rooms, ARoomsStepNeverRunsWithNoTimeLeft) {
  Enter(ROOM_HEAD);
  // Each step of the room ends it once the game loop's count-down reaches 0.
  SecretTimer = 1;
  Step();
  EXPECT_EQ(SecretTimer, 0);
  EXPECT_EQ(GameState, GS_ROOM_END);
}

}  // namespace
