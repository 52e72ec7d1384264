// Writes the seed corpus of the bundle fuzz target into the folder named on
// the command line: valid bundles of several shapes made by the writer, and a
// few damaged ones.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/rbhwriter.h"

using tools::Bytes;

namespace {

bool Put(const std::string& folder, const std::string& name, const Bytes& bytes) {
  if (tools::WriteBytes(folder + "/" + name, bytes)) return true;
  std::fprintf(stderr, "rbh_seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rbh_seeds FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];

  tools::RbhBundle small;
  small.entries.resize(5);
  small.entries[0].data = Bytes(72, 0x11);
  small.entries[0].flags = 1;
  small.entries[2].data = {0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0};
  small.entries[3].data = {0, 0, 0, 0, 8, 0, 0, 0};
  small.entries[4].data = Bytes(4, 0x44);
  small.entries[4].fileWord = 0x1234;
  small.extras.push_back({2, "JUNK", Bytes(21, 0xAA)});
  small.relocs.push_back({2, 0, {8}});
  small.relocs.push_back({3, 2, {0, 4}});

  tools::RbhBundle empty;  // a directory of no entries

  tools::RbhBundle table;  // a frame-pointer table into a data block, as the graphics banks hold
  table.entries.resize(2);
  for (int i = 0; i < 8; ++i) tools::PutU32(&table.entries[0].data, uint32_t(i * 12));
  tools::PutU32(&table.entries[0].data, 0);
  table.entries[1].data = Bytes(96, 0x5A);
  table.relocs.push_back({0, 1, {0, 4, 8, 12, 16, 20, 24, 28}});

  tools::RbhBundle large;  // blocks across the reader's 16 KiB steps
  large.entries.resize(2);
  large.entries[0].data = Bytes(20000, 1);
  large.entries[1].data = Bytes(1000, 2);

  Bytes valid = tools::WriteRbh(small);
  Bytes cut = valid;
  cut.resize(cut.size() / 2);
  Bytes longer = valid;
  tools::SetU32(&longer, 4, uint32_t(valid.size()));  // length past the file
  Bytes badReloc = valid;
  tools::SetU32(&badReloc, badReloc.size() - 4, 0x7FFFFFFF);  // the last offset out of its block

  bool ok = Put(folder, "small.rbh", valid) && Put(folder, "empty.rbh", tools::WriteRbh(empty)) &&
            Put(folder, "table.rbh", tools::WriteRbh(table)) && Put(folder, "large.rbh", tools::WriteRbh(large)) &&
            Put(folder, "cut.rbh", cut) && Put(folder, "longer.rbh", longer) &&
            Put(folder, "badreloc.rbh", badReloc);
  return ok ? 0 : 1;
}
