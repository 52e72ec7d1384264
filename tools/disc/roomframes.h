// The first-frame pictures of the movie rooms ("SECB.FRM" ... in
// "QUELFIRE/ART/GFX"): the door into a movie room closes over its movie's
// first frame, so each picture is frame 0 of the room's movie, drawn from
// the movie's own scene.
#pragma once

#include <vector>

#include "tools/disc/disc.h"

namespace disc {

// The base names: the room movies' files without ".NMM".
extern const std::vector<const char*> kRoomFirstFrames;

bool WriteRoomFirstFrames(const DiscTree& tree);

}  // namespace disc
