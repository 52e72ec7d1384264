// The disc's sound bank "QUELFIRE/AUDIO/SFX/QLSFX.RBH": one entry for every
// sound code of the game's code table (framework/aud.h), in code order, each
// a short sound of its own. Codes that start a loop get looping entries: the
// helicopter's beating rotor and a music phrase for each music loop, as
// unsigned 8-bit samples at 11,025 Hz; every other code a one-shot effect of
// 16-bit samples at 22,050 Hz. All entries load with the bank (load key 0).
#pragma once

#include "tools/disc/disc.h"
#include "tools/soundbank.h"

namespace disc {

constexpr const char* kSoundBankPath = "QUELFIRE/AUDIO/SFX/QLSFX.RBH";

// Channel priorities of the entries: music loops are never taken by
// effects, the rotor only by music.
constexpr uint8_t kMusicPriority = 200;
constexpr uint8_t kRotorPriority = 150;
constexpr uint8_t kEffectPriority = 100;
constexpr uint8_t kUnplayedPriority = 50;  // codes the game never plays from the bank

tools::SoundBank MakeEffectsBank();
bool WriteSoundEffects(const DiscTree& tree);

}  // namespace disc
