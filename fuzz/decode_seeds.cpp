// Writes the seed corpus of the movie-decoder fuzz target into the folder
// named on the command line: the three parameter bytes, then frames made by
// the block video encoder and sound hunks made by the sound encoders, and a
// few damaged payloads.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/nmmaudio.h"
#include "tools/nmmvideo.h"

using tools::Bytes;

namespace {

bool Put(const std::string& folder, const std::string& name, int across, int down, int audio, const Bytes& body) {
  Bytes seed = {uint8_t(across), uint8_t(down), uint8_t(audio)};
  seed.insert(seed.end(), body.begin(), body.end());
  if (tools::WriteBytes(folder + "/" + name, seed)) return true;
  std::fprintf(stderr, "decode_seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
  return false;
}

tools::Picture Pattern(int across, int down, int phase) {
  int w = across * 8, h = down * 8;
  tools::Picture p(size_t(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned v = unsigned((x * 3 + phase) / 5 % 32) << 10 | unsigned(y / 4 % 32) << 5 | unsigned((x ^ y) % 32);
      if (((x / 8 + y / 8 + phase) & 3) == 0) v = unsigned(x * 7919 + y * 104729 + phase) & 0x7FFF;
      p[size_t(y * w + x)] = uint16_t(0x8000 | v);
    }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: decode_seeds FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  bool ok = true;

  std::vector<tools::Picture> frames;
  for (int k = 0; k < 3; ++k) frames.push_back(Pattern(4, 3, k));
  std::vector<Bytes> bodies = tools::NmcEncodeFrames(frames, 4, 3);
  for (size_t k = 0; k < bodies.size(); ++k) ok &= Put(folder, "video" + std::to_string(k), 4, 3, 1, bodies[k]);
  // A whole 40 x 30 picture over its predecessor with a few blocks changed,
  // so that the seed (and what the fuzzer makes of it) stays small.
  tools::Picture before = Pattern(40, 30, 1), after = before;
  for (int block : {0, 41, 600, 1199})
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) after[size_t((block / 40 * 8 + y) * 320 + block % 40 * 8 + x)] ^= 0x1234;
  Bytes full;
  tools::NmcEncodeFrame(before, after, 40, 30, &full);
  ok &= Put(folder, "video_full", 40, 30, 2, full);
  ok &= Put(folder, "video_cut", 4, 3, 1, Bytes(bodies[0].begin(), bodies[0].begin() + long(bodies[0].size() / 2)));
  ok &= Put(folder, "video_wide", 41, 3, 1, bodies[0]);
  ok &= Put(folder, "video_empty", 4, 3, 1, {});

  std::vector<int16_t> tone;
  for (int i = 0; i < 240; ++i) tone.push_back(int16_t(20000 * std::sin(i * 0.05) + 5000 * std::sin(i * 0.9)));
  tools::TadpcmEncoder mono, stereo;
  stereo.channels = 2;
  ok &= Put(folder, "pcm16", 1, 1, 2 | 8, tools::EncodePcm16(tone, true));
  ok &= Put(folder, "pcm8", 1, 1, 1, tools::EncodePcm8(tone));
  ok &= Put(folder, "log8", 1, 1, 2, tools::EncodeLog8(tone));
  ok &= Put(folder, "tadpcm1", 1, 1, 1, tools::EncodeTadpcm(&mono, tone));
  ok &= Put(folder, "tadpcm2", 1, 1, 2, tools::EncodeTadpcm(&stereo, tone));
  return ok ? 0 : 1;
}
