// The coin service: credits bought from the options' coins per slot, starts
// and continues paid until the coins run out, slots other than 0 and 1,
// free play, counts from the registry held to what a credit word can carry,
// and the coin-insertion routines nothing calls.
#include "framework/coin.h"

#include <gtest/gtest.h>

#include "framework/options.h"

namespace {

class CoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    bFreePlayMode = 0;
    ResetNumberOfCoins();
  }
};

TEST_F(CoinTest, SixCoinsBuyAStartAndFiveContinues) {
  EXPECT_EQ(cn_price(), 1);
  EXPECT_EQ(cn_discount(), 0);
  EXPECT_EQ(cn_credits(0), 0x00060001u);
  EXPECT_EQ(cn_continues(0), 0x00060001u);
  EXPECT_EQ(cn_debit(0, 1), 1);  // the start
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cn_credits(0) >> 16, unsigned(5 - i));
    EXPECT_EQ(cn_debit(0, 1), 1) << "continue " << i + 1;
  }
  EXPECT_EQ(cn_credits(0), 0x00000001u);  // no credit left, price 1
  EXPECT_EQ(cn_debit(0, 1), 0);           // the sixth continue
  EXPECT_EQ(NumberOfCoins[0], 0);
  // Player 0 paid from slot 0 only.
  EXPECT_EQ(NumberOfCoins[1], 6);
  EXPECT_EQ(cn_credits(1), 0x00060001u);
  // A coin reset fills both slots again.
  ResetNumberOfCoins();
  EXPECT_EQ(NumberOfCoins[0], 6);
}

TEST_F(CoinTest, PaymentsRefusedWhenShort) {
  struct Case {
    int slot, n;
    bool coins;  // cn_dbcoin, else cn_debit
    int result, left;
  };
  const Case cases[] = {
      {0, 6, false, 1, 0}, {0, 7, false, 0, 6}, {0, 4, true, 1, 2},
      {0, 7, true, 0, 6},  {1, 0, false, 1, 6}, {1, 2, true, 1, 4},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(c.coins ? cn_dbcoin(c.slot, c.n) : cn_debit(c.slot, c.n), c.result) << c.slot << " " << c.n;
    EXPECT_EQ(NumberOfCoins[c.slot], c.left);
  }
}

TEST_F(CoinTest, OnlySlotsZeroAndOne) {
  for (int slot : {2, -1, 1000}) {
    EXPECT_EQ(cn_credits(slot), 0u);
    EXPECT_EQ(cn_continues(slot), 0u);
    EXPECT_EQ(cn_debit(slot, 1), 0);
    EXPECT_EQ(cn_dbcoin(slot, 1), 0);
    EXPECT_EQ(cn_check(slot), 0);
    EXPECT_EQ(AnyNewCoins(slot), 0);
  }
  EXPECT_EQ(NumberOfCoins[0], 6);
  EXPECT_EQ(NumberOfCoins[1], 6);
}

TEST_F(CoinTest, CountsFromTheOptions) {
  struct Case {
    int32_t stored;
    int32_t coins;
    CreditWord credits;
  };
  const Case cases[] = {
      {0, 0, 0x00000001u},     {1, 1, 0x00010001u},      {99, 99, 0x00630001u},
      {-3, 0, 0x00000001u},    {65535, 65535, 0xFFFF0001u}, {70000, 65535, 0xFFFF0001u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GameOptions.coins[0] = c.stored;
    GameOptions.coins[1] = 2;
    ResetNumberOfCoins();
    EXPECT_EQ(NumberOfCoins[0], c.coins);
    EXPECT_EQ(NumberOfCoins[1], 2);
    EXPECT_EQ(cn_credits(0), c.credits);
    EXPECT_EQ(cn_debit(0, 1), c.coins > 0 ? 1 : 0);
  }
}

TEST_F(CoinTest, FreePlayNeitherCountsNorPays) {
  bFreePlayMode = 1;
  EXPECT_EQ(cn_price(), 0);
  EXPECT_EQ(cn_credits(0), 0u);
  EXPECT_EQ(cn_continues(1), 0u);
  EXPECT_EQ(cn_debit(0, 1), 1);
  EXPECT_EQ(cn_dbcoin(1, 100), 1);
  EXPECT_EQ(cn_debit(2, 1), 0);
  EXPECT_EQ(NumberOfCoins[0], 6);
  EXPECT_EQ(NumberOfCoins[1], 6);
}

TEST_F(CoinTest, NewCoinsAreCountedAndAnnounced) {
  nNewCoins[1] = 2;
  EXPECT_EQ(AnyNewCoins(1), 2);
  EXPECT_EQ(cn_check(1), 2);
  EXPECT_EQ(NumberOfCoins[1], 8);
  EXPECT_EQ(nNewCoins[1], 0);
  EXPECT_EQ(pending_bongs[1], 2);
  nNewCoins[1] = 1;
  EXPECT_EQ(cn_bong(1), 3);
  EXPECT_EQ(pending_bongs[1], 0);
  EXPECT_EQ(NumberOfCoins[1], 9);
  EXPECT_EQ(cn_bong(1), 0);
  nNewCoins[0] = 4;
  ClearNewCoins(0);
  EXPECT_EQ(AnyNewCoins(0), 0);
  EXPECT_EQ(NumberOfCoins[0], 6);
}

}  // namespace
