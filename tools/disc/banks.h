// The sample disc's graphics banks: the main bank "GFX", the bonus-room
// bank "ROOM" and the credits bank "CRED", each as its four files in
// QUELFIRE/ART/GFX (picture "B.VMC", palettes "B.VMP" and "BPAL.VMP",
// bundle "B.RBH"). Every frame the game's frame tables describe is drawn at
// its descriptor's size, from the same constant tables the game reads.
#pragma once

#include "tools/disc/disc.h"

namespace disc {

bool WriteGraphicsBanks(const DiscTree& tree);

}  // namespace disc
