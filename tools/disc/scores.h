// The sample disc's score pictures: the initials-entry letter grid
// "HSENTRY" and the score pages "HS1", "HS2" and "TOURN", each a still
// background in QUELFIRE/ART/GFX ("B.VMC", 320 x 240 texels on texture
// pages 24 and 25; "B.VMP", its one CLUT under the background's id), and
// "HS1.FRM", the first page as a full-screen picture for the door before
// the pages. The grid's cells are drawn where the game's grid geometry
// (game/initials.h) puts them, so that a shot lands on the cell it aims at.
#pragma once

#include "tools/disc/disc.h"

namespace disc {

bool WriteScorePictures(const DiscTree& tree);

}  // namespace disc
