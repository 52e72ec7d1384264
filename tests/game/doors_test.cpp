// Doors and the card room: the door cycle; a door out of a mission opening
// over the grabbed mission frame and closing over the room's background,
// which shows through the movie's see-through pixels, and the way back
// closing over the mission frame again; the card room's dealing, pairs
// matched and missed, the odd card, taken cards, the count-down and the
// end of the shooting time.
#include "game/doors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "bank_fixture.h"
#include "display/frame.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/plotfn.h"
#include "framework/render.h"
#include "game/anim.h"
#include "game/attract.h"
#include "game/player.h"
#include "game/rooms.h"
#include "game/targets.h"
#include "media/background.h"
#include "platform/platform.h"
#include "targets_fixture.h"
#include "tools/disc/rooms.h"

namespace {

// ------------------------------------------------------------------ doors

class Doors : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    ASSERT_TRUE(disc::WriteRoomBackgrounds(disc::DiscTree{folder()}));
    MoviePlayerInit();
    shown_.assign(kBackgroundPixels, kMission);
    saved_ = oldoutput;
    oldoutput = shown_.data();
    DoorSelect = 0;
  }
  void TearDown() override {
    oldoutput = saved_;
    StopMovie(0);
    plat::TakeShownBoxes();
    BankTest::TearDown();
  }
  static FramePixel* Pic(int n) { return BackgroundImage + n * kBackgroundPixels; }

  static constexpr FramePixel kMission = 0x0ACE;
  std::vector<FramePixel> shown_;
  FramePixel* saved_ = nullptr;
};

TEST_F(Doors, TheCycleVisitsRowsOneToFiveThenZeroAndTheCardRoomHasItsOwn) {
  std::vector<int> rows;
  for (int i = 0; i < 7; ++i) {
    StartDoors1(-2);
    rows.push_back(DoorIndex);
    EXPECT_EQ(GameState, GS_DOOR_OPEN);
  }
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
  StartDoors1(kCardRoomDoor);
  EXPECT_EQ(DoorIndex, kCardRoomDoor);
  EXPECT_EQ(DoorSelect, 1);
  StartDoors1(-1);
  EXPECT_EQ(DoorIndex, -1);
  EXPECT_EQ(GameState, GS_DOOR_CLOSE);
}

TEST_F(Doors, ADoorClosesOverTheRoomsBackgroundAndTheWayBackOverTheMissionFrame) {
  // Out of a mission: the mission frame into picture 0, opened over it.
  bStartDoorSection = 1;
  SecretTrigger = ROOM_SHARK;
  StartDoors1(-2);
  EXPECT_EQ(nTransparentMovie, 1);
  EXPECT_TRUE(std::all_of(Pic(0), Pic(0) + kBackgroundPixels, [](FramePixel p) { return p == kMission; }));

  // The first half done: the room's background into picture 1 and texture
  // memory; the second half closes over picture 1.
  bMovieDonePlaying = 1;
  DoorOpenStep();
  EXPECT_EQ(GameState, GS_DOOR_CLOSE);
  EXPECT_EQ(bStartDoorSection, 0);
  EXPECT_EQ(bDrawBackground, 1);
  EXPECT_EQ(nTransparentMovie, 2);
  std::ifstream frm(folder() + "/QUELFIRE/ART/GFX/BG_SUB.FRM", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(frm)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), size_t(2 * kBackgroundPixels));
  const FramePixel room0 = FramePixel(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8);
  EXPECT_EQ(Pic(1)[0], room0);
  EXPECT_NE(room0, kMission);

  // Through the see-through pixels of a door frame the room shows; the
  // door's own pixels go through the table.
  std::vector<FramePixel> frame(kBackgroundPixels, 0x8421);
  frame[0] = PIXEL_TRANSPARENT;
  std::vector<uint32_t> table(65536);
  for (uint32_t i = 0; i < table.size(); ++i) table[i] = i;
  std::vector<uint16_t> surface(kBackgroundPixels, 0);
  NMPMerge(frame.data(), surface.data(), 2 * kFrameWidth, table.data(), 0);
  EXPECT_EQ(surface[0], room0);
  EXPECT_EQ(surface[1], 0x8421);

  // The way back: the room's last frame into picture 1, opened over it,
  // closed over picture 0, which still holds the mission frame.
  std::fill(shown_.begin(), shown_.end(), FramePixel(0x0123));
  SecretTrigger = -1;
  StartDoors1(-2);
  EXPECT_EQ(nTransparentMovie, 2);
  EXPECT_EQ(Pic(1)[0], 0x0123);
  bMovieDonePlaying = 1;
  DoorOpenStep();
  EXPECT_EQ(nTransparentMovie, 1);
  EXPECT_EQ(Pic(0)[0], kMission);
}

// -------------------------------------------------------------- card room

class Cards : public targetfx::TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    GameState = GS_ROOM_CARD;
    Activate(0);
    Activate(1);
    InitCardRoom();
    SecretHits[0] = SecretHits[1] = 0;
  }
  // The faces of cards 0.. in order, all face down.
  static void Lay(std::initializer_list<int> faces) {
    int c = 0;
    for (int f : faces) theCards[c++] = Card{f, kCardDown};
  }
  // Player p shoots card c in one room step.
  static void ShootCard(int p, int c) {
    Shoot(p, 40 + 60 * (c % kCardColumns), 40 + 80 * (c / kCardColumns));
    VBLcounter += 1;
    CardPlay();
  }
  static void Idle() {
    VBLcounter += 1;
    CardPlay();
  }
};

TEST_F(Cards, TheDealLaysTheWholeDeckFaceDown) {
  DealCards();
  std::vector<int> faces;
  for (const Card& c : theCards) {
    faces.push_back(c.face);
    EXPECT_EQ(c.state, kCardDown);
  }
  std::vector<int> deck(theDeck, theDeck + kCards);
  std::sort(faces.begin(), faces.end());
  std::sort(deck.begin(), deck.end());
  EXPECT_EQ(faces, deck);
  EXPECT_TRUE(std::all_of(pickedDeck, pickedDeck + kCards, [](int p) { return p == 1; }));
}

TEST_F(Cards, TheSetUpStartsTheTimedRoom) {
  EXPECT_EQ(GameState, GS_ROOM_CARD);
  EXPECT_EQ(SecretTimer, kCardRoomTime);
  EXPECT_EQ(vbltimer[2], VBLcounter);
  EXPECT_EQ(playersCard[0], -1);
}

TEST_F(Cards, APairIsTakenAndCountsAMissedPairStaysUp) {
  Lay({7, 7, 10, 13});
  ShootCard(0, 0);
  EXPECT_EQ(theCards[0].state, kCardUpSteps - 1);  // counted down in the same step
  EXPECT_EQ(playersCard[0], 0);
  ShootCard(0, 2);  // no pair: both up, the new one held
  EXPECT_EQ(theCards[0].state, kCardUpSteps - 2);
  EXPECT_EQ(theCards[2].state, kCardUpSteps - 1);
  EXPECT_EQ(playersCard[0], 2);
  EXPECT_EQ(SecretHits[0], 0);
  ShootCard(0, 1);  // 7 but the held card is 10
  ShootCard(0, 0);  // now a pair with card 1
  EXPECT_EQ(theCards[0].state, kCardTaken);
  EXPECT_EQ(theCards[1].state, kCardTaken);
  EXPECT_EQ(theCards[0].face, 8);
  EXPECT_EQ(theCards[1].face, 8);
  EXPECT_EQ(playersCard[0], -1);
  EXPECT_EQ(SecretHits[0], 1);
}

TEST_F(Cards, TheFoursAreALifeTheOddCardTheWeaponAndATakenCardOnlyAMark) {
  Lay({4, 4, 1});
  const int lives = player[1].lives;
  ShootCard(1, 0);
  ShootCard(1, 1);
  EXPECT_EQ(player[1].lives, lives + 1);
  EXPECT_EQ(theCards[0].face, 6);  // 4 + player 1 + 1
  ShootCard(0, 2);
  EXPECT_EQ(theCards[2].face, 2);
  EXPECT_EQ(theCards[2].state, kCardTaken);
  EXPECT_EQ(player[0].weapon, 2);
  EXPECT_EQ(SecretHits[0], 1);
  EXPECT_EQ(SecretHits[1], 1);
  Miss[0].active = 0;
  ShootCard(0, 0);  // taken: a mark, nothing else
  EXPECT_NE(Miss[0].active, 0);
  EXPECT_EQ(theCards[0].face, 6);
  EXPECT_EQ(SecretHits[0], 1);
}

TEST_F(Cards, ACardShotAgainNeverPairsWithItselfAndTheOtherPlayerCanTakeIt) {
  Lay({10, 13, 10});
  ShootCard(0, 0);
  ShootCard(0, 0);
  EXPECT_EQ(theCards[0].state, kCardUpSteps - 1);
  EXPECT_EQ(SecretHits[0], 0);
  ShootCard(1, 2);
  ShootCard(1, 0);  // player 0's card, taken into player 1's pair
  EXPECT_EQ(theCards[0].state, kCardTaken);
  EXPECT_EQ(theCards[0].face, 12);
  EXPECT_EQ(SecretHits[1], 1);
}

TEST_F(Cards, AnUpCardTurnsDownAfterSixtyStepsAndShotsStopAt720VBLs) {
  Lay({16, 19});
  ShootCard(0, 0);
  for (int i = 0; i < kCardUpSteps - 1; ++i) Idle();
  EXPECT_EQ(theCards[0].state, 0);
  EXPECT_EQ(playersCard[0], 0);
  Idle();
  EXPECT_EQ(theCards[0].state, kCardDown);
  EXPECT_EQ(playersCard[0], -1);
  EXPECT_EQ(bBlitTheCards, 1);

  VBLcounter = vbltimer[2] + kCardShotTime - 1;
  ShootCard(0, 1);  // at 720: too late
  EXPECT_EQ(theCards[1].state, kCardDown);
}

}  // namespace
