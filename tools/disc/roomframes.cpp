// The movie rooms' first-frame pictures (roomframes.h).
#include "tools/disc/roomframes.h"

#include <cstdio>
#include <string>

#include "tools/disc/movies.h"
#include "tools/disc/scene.h"
#include "tools/frmwriter.h"

namespace disc {

// The POOL room (SECJ) is entered without a door and has no picture.
const std::vector<const char*> kRoomFirstFrames = {"SECB", "SECD", "SECE", "SECG", "SECI",
                                                   "SECL", "SECK", "SECV", "SECN"};

namespace {

bool WriteOne(const DiscTree& tree, size_t index) {
  const char* name = kRoomFirstFrames[index];
  const MovieInfo* info = FindMovie(std::string(name) + ".NMM");
  if (info == nullptr) {
    std::fprintf(stderr, "quelfire_disc: no movie for the first frame %s\n", name);
    return false;
  }
  const Scene scene = SceneOf(*info);
  tools::Canvas frame;
  DrawFrame(scene, DrawBackdrop(scene), 0, &frame);
  return WriteDiscFile(tree, std::string(kGfxFolder) + "/" + name + ".FRM", tools::WriteFrm(frame.pixels));
}

}  // namespace

bool WriteRoomFirstFrames(const DiscTree& tree) {
  return ForEachJob(tree.jobs, kRoomFirstFrames.size(), WriteOne, tree);
}

}  // namespace disc
