// Writes the seed corpus of the movie glue fuzz target into the folder named
// on the command line: runs of "DATA" and "CRET" hunks (selector byte, size,
// payload) that fit, that fit exactly at the ring's and the block's ends, and
// damaged ones: offsets past the ring, sizes too small or too large, record
// counts that do not fill their hunk, a size beyond the input's end.
#include <cstdio>
#include <string>

#include "tools/hiff.h"

using tools::Bytes;

namespace {

enum : uint8_t { kData = 0, kCret = 1, kSecret = 2 };

void Hunk(Bytes* out, uint8_t selector, const Bytes& payload, int64_t size = -1) {
  tools::PutU8(out, selector);
  tools::PutU32(out, size < 0 ? uint32_t(payload.size()) : uint32_t(size));
  tools::PutBytes(out, payload);
}

Bytes Data(uint32_t offset, const Bytes& bytes) {
  Bytes out;
  tools::PutU32(&out, offset);
  tools::PutBytes(&out, bytes);
  return out;
}

Bytes Cret(uint16_t count, size_t records) {
  Bytes out;
  tools::PutU16(&out, 0);
  tools::PutU16(&out, count);
  for (size_t i = 0; i < records; ++i)
    tools::PutBytes(&out, {uint8_t(i), 0, 0, 1, 8, 0, 8, 0, 10, 0, 20, 0, uint8_t(i), 0, 4, 16});
  return out;
}

bool Put(const std::string& folder, const std::string& name, const Bytes& bytes) {
  if (tools::WriteBytes(folder + "/" + name, bytes)) return true;
  std::fprintf(stderr, "movieglue_seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: movieglue_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;

  Bytes good;
  Hunk(&good, kData, Data(0, Bytes(64, 0x11)));
  Hunk(&good, kCret, Cret(3, 3));
  Hunk(&good, kData | kSecret, Data(1024, Bytes(48, 0x22)));
  Hunk(&good, kCret | kSecret, Cret(0, 0));
  ok &= Put(folder, "good.bin", good);

  Bytes ends;
  Hunk(&ends, kData, Data(512000 - 8, Bytes(8, 0x33)));
  Hunk(&ends, kData, Data(512000, {}));
  Hunk(&ends, kCret, Cret(1023, 1023));
  ok &= Put(folder, "ends.bin", ends);

  Bytes damaged;
  Hunk(&damaged, kData, Data(511999, {1, 2}));
  Hunk(&damaged, kData, Data(0xFFFFFFF0u, Bytes(32, 0x44)));
  Hunk(&damaged, kData, {1, 2, 3});
  Hunk(&damaged, kCret, Cret(4, 3));
  Hunk(&damaged, kCret, Cret(0xFFFF, 1));
  Hunk(&damaged, kCret, Cret(1024, 1024));
  Hunk(&damaged, kCret, {5, 0});
  Hunk(&damaged, kData, Data(0, Bytes(16, 0x55)));
  ok &= Put(folder, "damaged.bin", damaged);

  Bytes cut;  // a size beyond the input's end
  Hunk(&cut, kCret, Cret(2, 1), 4 + 32);
  ok &= Put(folder, "cut.bin", cut);

  return ok ? 0 : 1;
}
