// The sample disc's menu art: the title banks "TITL", "STIT", "FTIT" and
// "ITIT" and the options banks "OPTS", "SOPT", "FOPT" and "IOPT" (English,
// Spanish, French, Italian), each as its three files in QUELFIRE/ART/GFX
// (picture "B.VMC", palettes "B.VMP" with their ids already on the bank's
// CLUT row, bundle "B.RBH" whose first block is the frame table). Every
// frame is drawn at the size and place the menu layout gives it
// (framework/menulayout.h), in its language's words.
#pragma once

#include "tools/disc/disc.h"

namespace disc {

bool WriteMenuArt(const DiscTree& tree);

}  // namespace disc
