// Writes the seed corpus of the sound bank fuzz target into the folder named
// on the command line: banks of several shapes made by the writer (own and
// shared samples, 8- and 16-bit, entries of another load key, a project
// block alone) and a few damaged ones.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/soundbank.h"

using tools::Bytes;

namespace {

bool Put(const std::string& folder, const std::string& name, const Bytes& bytes) {
  if (tools::WriteBytes(folder + "/" + name, bytes)) return true;
  std::fprintf(stderr, "soundbank_seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
  return false;
}

Bytes Tone(size_t bytes, uint8_t value) { return Bytes(bytes, value); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundbank_seeds FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];

  std::vector<tools::SoundBankSound> sounds(5);
  sounds[0].pcm = Tone(200, 0x10);
  sounds[0].entry.priority = 50;
  sounds[1].pcm = Tone(100, 0x90);
  sounds[1].entry.bits = 8;
  sounds[1].entry.rate = 11025;
  sounds[1].entry.loop = 1;
  sounds[2].entry.shared = 0;
  sounds[3].pcm = Tone(40, 0x22);
  sounds[3].entry.loadKey = 1;
  sounds[3].entry.unloadKey = 2;
  sounds[4].pcm = Tone(60, 0x33);
  sounds[4].entry.volume = 128;
  tools::SoundBank bank = tools::MakeSoundBank(sounds, 4096, 0, 0);

  tools::SoundSampleBlockRecord project;
  project.baseOffset = 0;
  project.unloadKey = 0;
  project.loadKey = 1;
  project.pcm = Tone(64, 0x44);

  Bytes valid = tools::WriteSoundBank(bank);
  Bytes cut = valid;
  cut.resize(cut.size() / 2);
  tools::SoundBank past = bank;
  past.entries[4].length += 1;
  tools::SoundBank sharedOut = bank;
  sharedOut.entries[2].shared = 9;

  bool ok = Put(folder, "bank.rbh", valid) &&
            Put(folder, "project.rbh", tools::WriteRbh(tools::SoundProjectBundle(project))) &&
            Put(folder, "cut.rbh", cut) && Put(folder, "past.rbh", tools::WriteSoundBank(past)) &&
            Put(folder, "sharedout.rbh", tools::WriteSoundBank(sharedOut));
  return ok ? 0 : 1;
}
