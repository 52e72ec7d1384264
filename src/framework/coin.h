// The coin service: two coin slots, one per player, filled from the options
// at every coin reset; a start or a continue pays one credit, which costs one
// coin. Answers with a CreditWord: bits 16-31 whole credits, bits 8-15 the
// leftover coins, bits 0-7 the price of a credit in coins.
#pragma once

#include <cstdint>

using CreditWord = uint32_t;

constexpr int kCoinSlots = 2;

extern int32_t NumberOfCoins[kCoinSlots];  // coins in each slot
extern int32_t bFreePlayMode;              // nothing sets it
extern int32_t nNewCoins[kCoinSlots];      // coins inserted, not yet counted
extern int32_t pending_bongs[kCoinSlots];  // coins counted, not yet announced

// Packs whole credits, leftover coins and the price into a CreditWord.
constexpr CreditWord MakeCreditWord(uint32_t credits, uint32_t leftover, uint32_t price) {
  return (credits << 16) | ((leftover & 0xFFu) << 8) | (price & 0xFFu);
}

// Fills each slot with the options' coins for it (held to 0..65535).
void ResetNumberOfCoins(void);
int cn_price(void);     // coins per credit: 1, or 0 in free play
int cn_discount(void);  // the price of a continue when it differs: 0 (none)
CreditWord cn_credits(int slot);    // 0 in free play or for a slot other than 0, 1
CreditWord cn_continues(int slot);  // the same at the price of a continue
// Pays n credits (cn_debit) or n coins (cn_dbcoin) from the slot: 1 when
// paid (or in free play, without touching the coins), 0 when the slot holds
// too few or is not 0 or 1.
int cn_debit(int slot, int n);
int cn_dbcoin(int slot, int n);
int AnyNewCoins(int slot);
void ClearNewCoins(int slot);
int cn_check(int slot);
int cn_bong(int slot);
