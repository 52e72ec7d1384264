// The scenes' still pictures and frame painters: a street (sky, far
// buildings, a brick wall with doors and windows, the road), a room of a
// bonus level, a title card, the mission-select card, and the door movies'
// sliding panels over a see-through picture. The street, the room and the
// cards show the scene's caption.
#pragma once

#include <vector>

#include "tools/disc/scene.h"

namespace disc {

// An opening of the street's wall, where figures show.
struct Opening {
  int x = 0, y = 0, w = 0, h = 0;
};

struct StreetLayout {
  int wallTop = 120, groundTop = 205;
  std::vector<Opening> doors, windows;
};

// The street of a seed: the same layout for the backdrop and the figures.
StreetLayout MakeStreetLayout(uint32_t seed);

void StreetBackdrop(const Scene& scene, tools::Canvas* canvas);
void RoomBackdrop(const Scene& scene, tools::Canvas* canvas);
void CardBackdrop(const Scene& scene, tools::Canvas* canvas);
void MissionSelectBackdrop(const Scene& scene, tools::Canvas* canvas);
void SeeThroughBackdrop(const Scene& scene, tools::Canvas* canvas);

// The door movies: both panels slide shut over frames 0..14, stay shut over
// 15..29 and slide open over 30..44, so that either half split the door table
// uses (after frame 14 or after frame 29) closes the door over the picture
// left and opens it over the picture arrived at.
constexpr int kDoorShutAt = 15, kDoorOpensAt = 30, kDoorOpenAt = 45;
// Width of each panel in a frame: 0 (open) .. 160 (shut).
int DoorPanelWidth(int frame);
void DoorPainter(const Scene& scene, int frame, tools::Canvas* canvas);

}  // namespace disc
