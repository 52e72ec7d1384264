// Writes the seed corpus of the tile-frame fuzz target into the folder named
// on the command line: the writer's banks (a two-tile frame, a table at an
// offset, frames of many tiles, tiles that relocate out of memory) and a few
// damaged ones.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/nxnwriter.h"
#include "tools/rbhwriter.h"

using tools::Bytes;

namespace {

bool Put(const std::string& folder, const std::string& name, const Bytes& bytes) {
  if (tools::WriteBytes(folder + "/" + name, bytes)) return true;
  std::fprintf(stderr, "nxn_seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nxn_seeds FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];

  tools::NxnFrame two;
  two.x1 = 40;
  two.y1 = 24;
  two.tiles.push_back({0, 0, 16, 16, 10, 3, 5, 0});
  two.tiles.push_back({16, 8, 32, 24, 300, 20, 6, 0});
  tools::NxnFrame many;
  many.x1 = 320;
  many.y1 = 240;
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 5; i++)
      many.tiles.push_back({int16_t(64 * i), int16_t(60 * j), int16_t(64 * i + 64), int16_t(60 * j + 60),
                            uint16_t(64 * i), uint16_t(60 * j), int16_t(i + j), 0});
  tools::NxnFrame bad;
  bad.x1 = 8;
  bad.tiles.push_back({0, 0, 8, 8, 0, 300, 1, 0});    // page past 31
  bad.tiles.push_back({0, 0, 8, 8, 0, 0, 2000, 0});   // CLUT id past 32767
  bad.tiles.push_back({0, 0, 0, 8, 0, 0, 1, 0});      // no width
  bad.tiles.push_back({0, 0, 16, 8, 250, 0, 1, 0});   // past the page's edge

  Bytes valid = tools::WriteRbh(tools::NxnBundle({two, two}));
  Bytes cut = valid;
  cut.resize(cut.size() - 20);

  bool ok = Put(folder, "two.rbh", valid) && Put(folder, "offset.rbh", tools::WriteRbh(tools::NxnBundle({two}, 64))) &&
            Put(folder, "many.rbh", tools::WriteRbh(tools::NxnBundle({many, two}))) &&
            Put(folder, "bad.rbh", tools::WriteRbh(tools::NxnBundle({bad}))) &&
            Put(folder, "none.rbh", tools::WriteRbh(tools::NxnBundle({}))) && Put(folder, "cut.rbh", cut);
  return ok ? 0 : 1;
}
