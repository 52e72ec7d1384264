// The coin service (coin.h): coin counts per slot, paid from by starts and
// continues and refilled at every coin reset.
#include "framework/coin.h"

#include <algorithm>

#include "framework/options.h"

int32_t NumberOfCoins[kCoinSlots];
int32_t bFreePlayMode;
int32_t nNewCoins[kCoinSlots];
int32_t pending_bongs[kCoinSlots];

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kCoinSlots; }

// The CreditWord of a slot's coins at this price.
CreditWord Pack(int slot, int price) {
  if (bFreePlayMode != 0 || !ValidSlot(slot) || price <= 0) return 0;
  // Counts are held to 0..65535 at every reset and only lowered by payments.
  const int32_t coins = std::max<int32_t>(NumberOfCoins[slot], 0);
  return MakeCreditWord(uint32_t(coins / price), uint32_t(coins % price), uint32_t(price));
}

// Takes `cost` coins from the slot when it holds that many.
int Pay(int slot, int64_t cost) {
  if (!ValidSlot(slot)) return 0;
  if (bFreePlayMode != 0) return 1;
  const int64_t left = int64_t(NumberOfCoins[slot]) - cost;
  if (left < 0) return 0;
  NumberOfCoins[slot] = int32_t(left);
  return 1;
}

}  // namespace

void ResetNumberOfCoins(void) {
  for (int slot = 0; slot < kCoinSlots; ++slot) {
    // The stored counts are taken from the registry unchecked: a negative
    // count would pack as a huge number of credits.
    NumberOfCoins[slot] = std::clamp<int32_t>(GameOptions.coins[slot], 0, 65535);
  }
}

int cn_price(void) { return bFreePlayMode != 0 ? 0 : 1; }

int cn_discount(void) { return 0; }

CreditWord cn_credits(int slot) { return Pack(slot, cn_price()); }

CreditWord cn_continues(int slot) {
  const int discount = cn_discount();
  return Pack(slot, discount != 0 ? discount : cn_price());
}

int cn_debit(int slot, int n) { return Pay(slot, int64_t(n) * cn_price()); }

int cn_dbcoin(int slot, int n) { return Pay(slot, n); }

int AnyNewCoins(int slot) { return ValidSlot(slot) ? nNewCoins[slot] : 0; }

void ClearNewCoins(int slot) {
  if (ValidSlot(slot)) nNewCoins[slot] = 0;
}

int cn_check(int slot) {
  if (!ValidSlot(slot)) return 0;
  if (nNewCoins[slot] != 0) {
    pending_bongs[slot] += nNewCoins[slot];
    NumberOfCoins[slot] += nNewCoins[slot];
    nNewCoins[slot] = 0;
  }
  return pending_bongs[slot];
}

int cn_bong(int slot) {
  const int count = cn_check(slot);
  if (ValidSlot(slot)) pending_bongs[slot] = 0;
  return count;
}
