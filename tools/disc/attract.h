// The sample disc's attract pictures, in QUELFIRE/ART/GFX:
// - the still pictures of the attract sequence (the legal notice, three
//   logos and the advisory in four languages), each as the texture-memory
//   picture the game draws behind everything ("B.VMC" on texture pages 24
//   and 25, "B.VMP" holding the background CLUT) and the same picture as a
//   full-screen "B.FRM", which a door movie closes over;
// - the first frames of the movies the sequence plays ("TITL.FRM",
//   "1M1S.FRM", ...): each movie's frame 0, drawn from its own scene.
// Every picture shows its name (a first frame the movie's title).
// ("HS1.FRM", the score pages' first frame, is written with the score
// pictures.)
#pragma once

#include <cstdint>
#include <vector>

#include "tools/disc/disc.h"

namespace disc {

// The base names of the still pictures (texture picture and FRM).
extern const std::vector<const char*> kAttractStills;
// The base names of the movies' first frames (FRM only).
extern const std::vector<const char*> kAttractFirstFrames;

// Where a still picture's texels go: word column and row of texture memory
// (texel column 2048, row 256: the top-left of page 24), and its CLUT id.
constexpr int kStillVx = 1024, kStillVy = 256;
constexpr int16_t kStillClut = 0x6200;

bool WriteAttractPictures(const DiscTree& tree);

}  // namespace disc
