// The sample disc's bonus-room backgrounds, in QUELFIRE/ART/GFX: the still
// background of each target room, the star room and the card room ("BG_SUB",
// "BG_HEAD", "BG_STAR", "BG_CARD", ...), each as the texture-memory picture
// drawn behind the room's targets ("B.VMC" on texture pages 24 and 25,
// "B.VMP" holding the background CLUT) and as the same full-screen picture
// "B.FRM", which the door into the room closes over. Each shows a simple
// scene of its own colours and the room's name; the star room's also shows
// its two stars, and its palette gives the texel of a shot's hole (33) a
// hole colour.
#pragma once

#include <vector>

#include "tools/disc/disc.h"

namespace disc {

// The base names written.
extern const std::vector<const char*> kRoomBackgrounds;

bool WriteRoomBackgrounds(const DiscTree& tree);

}  // namespace disc
