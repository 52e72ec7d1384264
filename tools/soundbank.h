// Writer of the sound bank: an RBH bundle whose entry 0 is the table of
// 36-byte sound entries and whose last entry is the sample block (a u32 base
// offset, the block's s16 unload and load keys, then the PCM bytes). A bundle
// of the sample block alone is what a project load applies to a loaded bank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rbhwriter.h"

namespace tools {

// One sound entry as it is written (the buffer word and the reserved bytes
// are written as 0).
struct SoundEntryRecord {
  uint16_t bits = 16;        // 8 or 16; mono PCM
  uint8_t volume = 255;      // base volume
  int32_t length = 0;        // in samples
  int32_t rate = 22050;
  int32_t shared = -1;       // -1: own samples; else the entry whose buffer it uses
  int32_t unloadKey = 0;
  int32_t loadKey = 0;
  int32_t sampleOffset = 0;  // numbered like the block's base offset
  uint8_t priority = 1;
  uint8_t loop = 0;          // loop factor; nonzero loops
};

struct SoundSampleBlockRecord {
  uint32_t baseOffset = 0;
  int16_t unloadKey = 0;
  int16_t loadKey = 0;
  Bytes pcm;
};

struct SoundBank {
  std::vector<SoundEntryRecord> entries;
  SoundSampleBlockRecord block;
};

// One sound given to MakeSoundBank: its samples (none for an entry that
// shares another's buffer) and its entry, whose length and sample offset the
// maker fills in for a sound with samples of its own.
struct SoundBankSound {
  Bytes pcm;
  SoundEntryRecord entry;
};

constexpr uint32_t kSoundEntrySize = 36;

Bytes SoundEntryBytes(const SoundEntryRecord& entry);
Bytes SoundSampleBlockBytes(const SoundSampleBlockRecord& block);

// Lays the sounds' samples one after another into a sample block of the given
// base offset and keys, each entry pointing at its own samples.
SoundBank MakeSoundBank(const std::vector<SoundBankSound>& sounds, uint32_t baseOffset = 0,
                        int16_t unloadKey = 0, int16_t loadKey = 0);

// The bank's bundle: the entry table, then the sample block.
RbhBundle SoundBankBundle(const SoundBank& bank);
// A bundle of the sample block alone.
RbhBundle SoundProjectBundle(const SoundSampleBlockRecord& block);

Bytes WriteSoundBank(const SoundBank& bank);
bool WriteSoundBankFile(const std::string& path, const SoundBank& bank);

}  // namespace tools
