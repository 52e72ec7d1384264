// Writes the seed corpus of the VMP fuzz target into the folder named on the
// command line: the writer's palettes (the fixed text CLUTs, a 256-colour
// bank palette, a repeated id) and a few damaged ones.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vmpwriter.h"

using tools::Bytes;

namespace {

bool Put(const std::string& folder, const std::string& name, const Bytes& bytes) {
  if (tools::WriteBytes(folder + "/" + name, bytes)) return true;
  std::fprintf(stderr, "vmp_seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vmp_seeds FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];

  std::vector<tools::VmpClut> text;
  for (int row = 0; row < 5; row++) {
    tools::VmpClut c;
    c.id = int16_t((row << 6) + 40);
    c.colours.assign(16, uint16_t(0x1111 * row));
    c.colours[0] = 0x8000;
    text.push_back(c);
  }
  tools::VmpClut bank;
  bank.id = 2;
  bank.carried = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int i = 0; i < 256; i++) bank.colours.push_back(uint16_t(i * 129));
  std::vector<tools::VmpClut> twice = {bank, bank};
  tools::VmpClut negative = bank;
  negative.count = -3;
  tools::VmpClut high = bank;
  high.id = 32000;  // leaves 0..32767 when moved to a bank's place

  Bytes cut = tools::WriteVmp({bank});
  cut.resize(cut.size() - 40);

  bool ok = Put(folder, "text.vmp", tools::WriteVmp(text)) && Put(folder, "bank.vmp", tools::WriteVmp({bank})) &&
            Put(folder, "twice.vmp", tools::WriteVmp(twice)) && Put(folder, "empty.vmp", tools::WriteVmp({})) &&
            Put(folder, "negative.vmp", tools::WriteVmp({negative, bank})) &&
            Put(folder, "high.vmp", tools::WriteVmp({high, bank})) && Put(folder, "cut.vmp", cut);
  return ok ? 0 : 1;
}
