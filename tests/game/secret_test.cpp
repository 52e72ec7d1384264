// Secret-room entry and the key-code reader: a fired trigger leading into
// its room through a door (the arcade-rooms and content substitutions, the
// door chosen, the door plate of language 1), and the code typed on the
// title menu toggling the arcade-rooms flag (a wrong letter, keys too close
// together, typing it twice).
//
// The whole game library runs (the doors as they are built so far) over a
// disc without movies, with a recording stand-in of the sound task.
#include "game/secret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "keys_fixture.h"
#include "engine/heap.h"
#include "engine/scan.h"
#include "engine/task.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/movieglue.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "game/attract.h"
#include "game/doors.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/playerstuff.h"
#include "game/targets.h"
#include "media/nmp.h"
#include "media/soundtask.h"
#include "tools/ftswriter.h"

namespace {

using gametest::NoKeys;

std::vector<int> played;

int RecordingSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t) {
  if (msg == SOUND_PLAY) played.push_back(int(p1 & 0xFF));
  return 0;
}

class SecretEntry : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    TResourceInit(kResourcePoolSize);
    gametest::WriteGfxBank(folder());
    gametest::WriteRoomBank(folder());
    gametest::WriteCreditBank(folder());
    std::filesystem::create_directories(folder() + "/QUELFIRE/MOVIES");
    ASSERT_TRUE(tools::WriteBytes(folder() + "/QUELFIRE/MOVIES/FTS.DAT", tools::WriteFtsTables({})));
    soundTask_ = ITask{};
    soundTask_.procedure = RecordingSoundTask;
    _SOUND_SoundTask = &soundTask_;
    aud_init(0);
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    NoKeys();
    VBLcounter = 5000;
    MoviePlayerInit();
    GameInit();
    played.clear();
  }
  void TearDown() override {
    StopMovie(0);
    _SOUND_SoundTask = nullptr;
    TResourceClose();
    BankTest::TearDown();
  }

  // A key newly down at the last scan, `vbls` after the last reader call.
  static void Press(int vk, uint32_t vbls = 5) {
    NoKeys();
    VBLcounter += vbls;
    THE_KEYBOARD.current[vk] = 0x80;
    THE_KEYBOARD.held = THE_KEYBOARD.pressed = BYTE(vk);
    ProcessKeyCode();
    NoKeys();
  }
  // Letters as the keyboard reports them: upper-case virtual-key codes.
  static void Type(const std::string& letters) {
    for (char c : letters) Press(c - 'a' + 'A');
  }

  // A trigger row fired for `kind` with substitute `subst`, as the GS_PLAY
  // step hands it on.
  static void Fire(int kind, int subst) {
    SecretTrigger = kind;
    SecretSubst = subst;
    CheckArcadeRoom();
    SecretRoomSetup(1);
  }

  ITask soundTask_{};
};

// -------------------------------------------------------- into the rooms

TEST_F(SecretEntry, AFiredTriggerLeadsThroughADoorIntoItsRoom) {
  struct Case {
    int kind, subst, arcade, content, room;
  };
  const Case cases[] = {
      {ROOM_LOLLIBOT, ROOM_COMPUBRICK, 1, 1, ROOM_COMPUBRICK},  // arcade rooms on: the substitute
      {ROOM_LOLLIBOT, ROOM_COMPUBRICK, 0, 1, ROOM_LOLLIBOT},
      {ROOM_SPIN, -1, 1, 0, ROOM_CHICKEN},  // content off
      {ROOM_POOL, -1, 1, 0, ROOM_ROACH},
      {ROOM_SPIN, ROOM_CARRACE, 1, 0, ROOM_CARRACE},  // the substitute first
      {ROOM_SPIN, ROOM_CARRACE, 0, 0, ROOM_CHICKEN},
      {ROOM_SPIN, -1, 1, 1, ROOM_SPIN},
      {ROOM_CARD, -1, 1, 1, ROOM_CARD},
  };
  for (const Case& c : cases) {
    GameOptions.arcaderooms = c.arcade;
    GameOptions.content = c.content;
    bStartInterruptMovie = 0;
    bStartDoorSection = 0;
    SecretHits[0] = SecretHits[1] = 7;
    GameState = GS_PLAY;
    Fire(c.kind, c.subst);
    EXPECT_EQ(SecretTrigger, c.room) << c.kind << " " << c.arcade << c.content;
    EXPECT_EQ(bStartDoorSection, 1);
    EXPECT_TRUE(GameState == GS_DOOR_OPEN || GameState == GS_DOOR_CLOSE) << GameState;
    EXPECT_EQ(SecretHits[0], 0);
    EXPECT_EQ(SecretHits[1], 0);
    if (c.room == ROOM_CARD)
      EXPECT_EQ(DoorIndex, 6);
    else
      EXPECT_NE(DoorIndex, 6);
    EXPECT_NE(DoorIndex, -1);
    StopMovie(0);
  }
}

TEST_F(SecretEntry, ThePoolRoomHasNoDoor) {
  Fire(ROOM_POOL, -1);
  EXPECT_EQ(SecretTrigger, ROOM_POOL);
  EXPECT_EQ(DoorIndex, -1);
  EXPECT_EQ(GameState, GS_DOOR_CLOSE);
}

TEST_F(SecretEntry, LanguageOneShowsTheDoorPlateExceptWithoutADoor) {
  ASSERT_NE(pJapanesePlate, nullptr);
  GameOptions.language = 1;
  ob_set_flags(pJapanesePlate, int16_t(ob_get_flags(pJapanesePlate) | OB_HIDDEN));
  Fire(ROOM_POOL, -1);
  EXPECT_NE(ob_get_flags(pJapanesePlate) & OB_HIDDEN, 0);
  EXPECT_EQ(std::count(played.begin(), played.end(), 36), 0);

  GameState = GS_PLAY;
  Fire(ROOM_BONE, -1);
  EXPECT_EQ(ob_get_flags(pJapanesePlate) & OB_HIDDEN, 0);
  EXPECT_EQ(pJapanesePlate->y, 60);
  EXPECT_EQ(pJapanesePlate->img, gfx_frames[300]);
  EXPECT_EQ(std::count(played.begin(), played.end(), 36), 2);
}

TEST_F(SecretEntry, OtherLanguagesLeaveThePlateHidden) {
  ob_set_flags(pJapanesePlate, int16_t(ob_get_flags(pJapanesePlate) | OB_HIDDEN));
  Fire(ROOM_BONE, -1);
  EXPECT_NE(ob_get_flags(pJapanesePlate) & OB_HIDDEN, 0);
  EXPECT_EQ(std::count(played.begin(), played.end(), 36), 0);
}

// ------------------------------------------------------------ key code

TEST_F(SecretEntry, TheTypedCodeTogglesTheArcadeRoomsFlagEachTime) {
  ASSERT_EQ(GameOptions.arcaderooms, 1);
  Type("snowpeakfi");
  EXPECT_EQ(KeyCodeIndex, 10);
  EXPECT_EQ(GameOptions.arcaderooms, 1);
  Type("g");
  EXPECT_EQ(GameOptions.arcaderooms, 0);
  EXPECT_EQ(KeyCodeIndex, 0);
  EXPECT_EQ(played, (std::vector<int>{12, 5, 12, 5, 12, 5}));
  Type("snowpeakfig");
  EXPECT_EQ(GameOptions.arcaderooms, 1);
  GameOptions.arcaderooms = 7;  // any nonzero value turns off
  Type("snowpeakfig");
  EXPECT_EQ(GameOptions.arcaderooms, 0);
}

TEST_F(SecretEntry, AWrongLetterRestartsTheMatchWithoutStartingANewOne) {
  Type("snowp");
  Type("s");  // wrong: back to 0, and this 's' does not count
  EXPECT_EQ(KeyCodeIndex, 0);
  Type("nowpeakfig");
  EXPECT_EQ(GameOptions.arcaderooms, 1);
  Type("snowpeakfig");
  EXPECT_EQ(GameOptions.arcaderooms, 0);
}

TEST_F(SecretEntry, KeysWithinFourVblsOfTheLastAreIgnored) {
  Press('S');
  Press('N', 4);  // ignored
  EXPECT_EQ(KeyCodeIndex, 1);
  Press('N', 5);
  EXPECT_EQ(KeyCodeIndex, 2);
  Press('X', 4);  // a wrong key too close is ignored as well
  EXPECT_EQ(KeyCodeIndex, 2);
}

TEST_F(SecretEntry, TheTitleMenuRunsTheReader) {
  GameState = GS_TITLE_START;
  GameMain();
  ASSERT_EQ(GameState, GS_TITLE);
  for (char c : std::string("snowpeakfig")) {
    NoKeys();
    VBLcounter += 5;
    const int vk = c - 'a' + 'A';
    THE_KEYBOARD.current[vk] = 0x80;
    THE_KEYBOARD.held = THE_KEYBOARD.pressed = BYTE(vk);
    bInputValid = 1;
    GameMain();
  }
  NoKeys();
  EXPECT_EQ(GameState, GS_TITLE);
  EXPECT_EQ(GameOptions.arcaderooms, 0);
}

}  // namespace
