// Writes the seed corpus of the VMC fuzz target into the folder named on the
// command line: the writer's images (one block, a picture split across
// pages, the last word of memory, a header only) and a few damaged ones.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vmcwriter.h"

using tools::Bytes;

namespace {

bool Put(const std::string& folder, const std::string& name, const Bytes& bytes) {
  if (tools::WriteBytes(folder + "/" + name, bytes)) return true;
  std::fprintf(stderr, "vmc_seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vmc_seeds FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];

  Bytes texels;
  for (int i = 0; i < 20 * 10; i++) texels.push_back(uint8_t(i));
  Bytes pages = tools::WriteVmc(tools::VmcBlocksFromTexels(120, 250, 20, 10, texels));
  Bytes one = tools::WriteVmc({{130, 260, 2, 3, Bytes(12, 0x33)}});
  Bytes last = tools::WriteVmc({{2047, 511, 1, 1, Bytes{1, 2}}});
  Bytes cut = pages;
  cut.resize(cut.size() - 11);
  Bytes wide = tools::WriteVmc({{127, 0, 2, 1, Bytes{1, 2, 3, 4}}});  // past its page's edge
  Bytes negative = tools::WriteVmc({{-1, 0, 1, -5, Bytes{}}});

  bool ok = Put(folder, "pages.vmc", pages) && Put(folder, "one.vmc", one) && Put(folder, "last.vmc", last) &&
            Put(folder, "empty.vmc", tools::WriteVmc({})) && Put(folder, "cut.vmc", cut) &&
            Put(folder, "wide.vmc", wide) && Put(folder, "negative.vmc", negative);
  return ok ? 0 : 1;
}
