// Writes the seed corpus of the movie fuzz target into the folder named on
// the command line: small movies of both byte orders made by the writer,
// with every hunk kind, and a few damaged ones.
#include <cstdio>
#include <string>

#include "tools/nmmwriter.h"

using tools::Bytes;

namespace {

bool Put(const std::string& folder, const std::string& name, const Bytes& bytes) {
  if (tools::WriteBytes(folder + "/" + name, bytes)) return true;
  std::fprintf(stderr, "nmm_seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nmm_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];

  tools::NmmMovie m;
  m.header.blocksAcross = 2;
  m.header.blocksDown = 2;
  m.header.channels = 2;
  tools::NmmFrame f;
  f.hasYccf = true;
  f.yccf = Bytes(44, 0x3F);
  f.hasAudio = true;
  f.audio = Bytes{1, 2, 3, 4, 5, 6, 7, 8};
  f.owner = {{"DATA", Bytes(9, 0x11)}, {"CRET", Bytes(12, 0x22)}, {"SYNC", Bytes{0}}};
  f.body = {4, 0, 8, 0, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00};
  tools::NmmAddFrame(&m, f);
  tools::NmmAddFrame(&m, tools::NmmFrame{});  // an empty body
  tools::NmmAddHunk(&m, "JUNK", Bytes(7, 0x77));

  bool ok = true;
  const Bytes little = tools::WriteNmm(m, false);
  const Bytes big = tools::WriteNmm(m, true);
  ok &= Put(folder, "little.nmm", little);
  ok &= Put(folder, "big.nmm", big);
  Bytes trailing = little;  // bytes after the container
  trailing.insert(trailing.end(), {'B', 'O', 'D', 'Y', 2, 0, 0, 0, 9, 9});
  ok &= Put(folder, "trailing.nmm", trailing);
  Bytes cut(little.begin(), little.begin() + long(little.size() / 2));
  ok &= Put(folder, "cut.nmm", cut);
  Bytes overlong = little;  // a hunk that claims to pass the container's end
  overlong[little.size() - 7 - 4] = 0xFF;
  ok &= Put(folder, "overlong.nmm", overlong);
  return ok ? 0 : 1;
}
