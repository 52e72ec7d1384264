// The figures of the scenes. A mission street gets waves of targets, one
// wave every three to six seconds: a gunman in a window, a gunman stepping
// out of a door, a gunman or a bystander walking along the road, a drone
// crossing the sky, or a crate, barrel or bottle left on the kerb. Every
// target has an id of its own (the movie's first id, then upwards in order of
// appearance), the game's target type of what it shows, and stays inside the
// picture. Rooms and title cards get scenery that bounces about, with no
// target id.
#pragma once

#include "tools/disc/scene.h"
#include "tools/disc/sprites.h"

namespace disc {

// The ids a movie's targets take: firstId up to firstId + kTargetIdsPerMovie - 1
// (waves stop when they run out).
constexpr int kTargetIdsPerMovie = 90;

// The game's target types of the figures: the gunmen male enemies, the
// bystanders innocents (a man and a woman), the crate, the barrel and the
// bottles breakables that break each their own way, the drone a two-hit
// enemy that blows up.
constexpr int kGunmanType = 6;
constexpr int kBystanderTypes[2] = {63, 56};
constexpr int kCrateType = 24, kBarrelType = 26, kBottleType = 25;
constexpr int kDroneType = 59;
// The game kills id + 60 with a drone's type in one mission movie: no other
// target takes that id.
constexpr int kDronePartnerOffset = 60;

void AddTargetWaves(Scene* scene, int firstId);
// `count` figures of `kind` bouncing inside the rectangle (x, y, w, h).
void AddBouncers(Scene* scene, SpriteKind kind, int count, int x, int y, int w, int h);

}  // namespace disc
