// The credits pages: the page sequence initCreditScreen steps through, and
// the pages advancing as blitCreditScreens draws them (one pixel a frame,
// 868, 579 and 507 frames), only while the game is in GS_CREDITS.
#include "game/credits.h"

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "engine/heap.h"
#include "framework/gameloop.h"
#include "framework/gamehooks.h"
#include "framework/gun.h"
#include "game/game.h"
#include "game/gfx.h"

namespace {

// Every test begins at state 0 in GS_CREDITS with the bank loaded, so the first initCreditScreen
// call sets up page 1. TearDown undoes the set-up in reverse, unloading the bank before the
// resource pool closes.
class CreditPages : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    TResourceInit(kResourcePoolSize);
    gametest::WriteCreditBank(folder());
    LoadCreditGFX();
    CreditsState = 0;
    GameState = GS_CREDITS;
    // A nonzero clock, so a timer stamped with it can be told from one that was cleared.
    VBLcounter = 700;
  }
  void TearDown() override {
    UnloadCreditGFX();
    TResourceClose();
    BankTest::TearDown();
  }
  // Draws frames until the state changes; returns how many were drawn.
  int DrawUntilTheStateChanges(int limit = 2000) {
    const int from = CreditsState;
    int frames = 0;
    while (CreditsState == from && frames < limit) {
      blitCreditScreens(&vp_);
      ++frames;
    }
    return frames;
  }
};

TEST_F(CreditPages, InitMovesTheSequenceOnPageByPage) {
  struct Case {
    int from, to, cur, max;
  };
  // Even states set up the next page, states past the last page give -1, and a page already
  // running (1) keeps its state and scroll range but still has its timers and trigger reset.
  const Case cases[] = {{0, 1, 180, -688}, {2, 3, 180, -399}, {4, 5, 180, -327},
                        {6, -1, 11, 22},   {7, -1, 11, 22},   {1, 1, 11, 22}};
  for (const Case& c : cases) {
    CreditsState = c.from;
    curScrollPos = 11;
    maxScrollPos = 22;
    // Stale values, so the checks below can see each reset.
    vbltimer[0] = vbltimer[1] = vbltimer[2] = 5;
    gun_data[0].trigger = 1;
    initCreditScreen();
    EXPECT_EQ(CreditsState, c.to) << c.from;
    EXPECT_EQ(curScrollPos, c.cur) << c.from;
    EXPECT_EQ(maxScrollPos, c.max) << c.from;
    if (c.to == -1) continue;  // the end touches nothing else
    EXPECT_EQ(vbltimer[0], 0u);
    EXPECT_EQ(vbltimer[1], 0u);
    EXPECT_EQ(vbltimer[2], 700u);
    EXPECT_EQ(gun_data[0].trigger, 0);
  }
}

TEST_F(CreditPages, TheDrawingScrollsEachPageToItsEndAndThenTheNext) {
  initCreditScreen();
  ASSERT_EQ(CreditsState, 1);
  // One pixel a frame from 180 down to -688 is 180 + 688 = 868 frames. The last one moves state 1
  // to 2, and the set-up turns that into 3 at once.
  EXPECT_EQ(DrawUntilTheStateChanges(), 868);
  EXPECT_EQ(CreditsState, 3);
  EXPECT_EQ(curScrollPos, 180);
  EXPECT_EQ(maxScrollPos, -399);
  EXPECT_EQ(DrawUntilTheStateChanges(), 579);
  EXPECT_EQ(CreditsState, 5);
  EXPECT_EQ(DrawUntilTheStateChanges(), 507);
  EXPECT_EQ(CreditsState, -1);
}

TEST_F(CreditPages, OutsideTheCreditsStateNothingScrolls) {
  initCreditScreen();
  GameState = GS_ATTRACT;
  // More than the 868 frames page 1 lasts, so any scrolling would also have changed the state.
  for (int i = 0; i < 1000; ++i) blitCreditScreens(&vp_);
  EXPECT_EQ(curScrollPos, 180);
  EXPECT_EQ(CreditsState, 1);
}

TEST_F(CreditPages, TheUnusedStepScrollsDownToTheEndThenAsksForTheNextPage) {
  CreditsState = 1;
  curScrollPos = -3;
  maxScrollPos = -1;
  // This step counts upwards: -3, -2, -1. Reaching the limit does not end the page; the third
  // call, which starts at the limit, does.
  runCreditScreen();
  runCreditScreen();
  EXPECT_EQ(curScrollPos, -1);
  EXPECT_EQ(CreditsState, 1);
  runCreditScreen();
  EXPECT_EQ(CreditsState, 3);
  EXPECT_EQ(maxScrollPos, -399);

  makePeople();
  for (int f : peoplePicked) EXPECT_EQ(f, 1);
  EXPECT_EQ(curScrollPos, -139);
  EXPECT_EQ(maxScrollPos, 300);
}

}  // namespace
