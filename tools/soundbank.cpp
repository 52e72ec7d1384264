// Writer of the sound bank (soundbank.h).
#include "soundbank.h"

namespace tools {

// Builds a sound bank from separate sounds and lays it out as bytes. MakeSoundBank joins the
// samples and fills in the entries, SoundBankBundle makes the table and the block into two bundle
// entries, and WriteRbh produces the file. Lengths and offsets are computed only in MakeSoundBank;
// a bank put together by hand is written with the values it holds.
Bytes SoundEntryBytes(const SoundEntryRecord& e) {
  Bytes out;
  PutU16(&out, e.bits);
  PutU8(&out, e.volume);
  PutU8(&out, 0);
  PutU32(&out, uint32_t(e.length));
  PutU32(&out, uint32_t(e.rate));
  PutU32(&out, uint32_t(e.shared));
  PutU32(&out, uint32_t(e.unloadKey));
  PutU32(&out, uint32_t(e.loadKey));
  PutU32(&out, uint32_t(e.sampleOffset));
  PutU32(&out, 0);  // the buffer, set when loaded
  PutU16(&out, 0);
  PutU8(&out, e.priority);
  PutU8(&out, e.loop);
  return out;
}

Bytes SoundSampleBlockBytes(const SoundSampleBlockRecord& block) {
  Bytes out;
  PutU32(&out, block.baseOffset);
  PutU16(&out, uint16_t(block.unloadKey));
  PutU16(&out, uint16_t(block.loadKey));
  PutBytes(&out, block.pcm);
  return out;
}

SoundBank MakeSoundBank(const std::vector<SoundBankSound>& sounds, uint32_t baseOffset, int16_t unloadKey,
                        int16_t loadKey) {
  SoundBank bank;
  bank.block.baseOffset = baseOffset;
  bank.block.unloadKey = unloadKey;
  bank.block.loadKey = loadKey;
  for (const SoundBankSound& s : sounds) {
    SoundEntryRecord e = s.entry;
    // A sharing entry keeps its given length and offset, and its pcm is ignored.
    if (e.shared == -1) {
      // Fewer than 8 bits would give 0 here, so 1 is used to avoid dividing by zero.
      uint32_t bytesPerSample = e.bits / 8 != 0 ? e.bits / 8u : 1u;
      e.length = int32_t(s.pcm.size() / bytesPerSample);
      // Read before the samples are appended, so it marks their start. With base 1000, a 16-bit
      // sound of 400 bytes gets length 200 and offset 1000, and the next one offset 1400. The
      // block's 8 header bytes are not counted.
      e.sampleOffset = int32_t(baseOffset + uint32_t(bank.block.pcm.size()));
      PutBytes(&bank.block.pcm, s.pcm);
    }
    // Every sound adds one entry, so `shared` can index the sounds in the order given.
    bank.entries.push_back(e);
  }
  return bank;
}

RbhBundle SoundBankBundle(const SoundBank& bank) {
  RbhBundle bundle;
  bundle.entries.resize(2);
  for (const SoundEntryRecord& e : bank.entries) PutBytes(&bundle.entries[0].data, SoundEntryBytes(e));
  bundle.entries[1].data = SoundSampleBlockBytes(bank.block);
  return bundle;
}

RbhBundle SoundProjectBundle(const SoundSampleBlockRecord& block) {
  RbhBundle bundle;
  bundle.entries.resize(1);
  bundle.entries[0].data = SoundSampleBlockBytes(block);
  return bundle;
}

Bytes WriteSoundBank(const SoundBank& bank) { return WriteRbh(SoundBankBundle(bank)); }

bool WriteSoundBankFile(const std::string& path, const SoundBank& bank) {
  return WriteBytes(path, WriteSoundBank(bank));
}

}  // namespace tools
