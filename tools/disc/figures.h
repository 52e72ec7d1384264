// The figures of the scenes. A mission street gets waves of targets, one
// wave every three to six seconds: a gunman in a window, a gunman stepping
// out of a door, a gunman or a bystander walking along the road, a drone
// crossing the sky, or a crate, barrel or bottle left on the kerb. Every
// target has an id of its own (the movie's first id, then upwards in order of
// appearance), the game's target type of what it shows, and stays inside the
// picture. Rooms and title cards get scenery that bounces about, with no
// target id.
//
// A mission movie also shows the game's secret-room triggers: for every
// trigger row of its movie, the row's target ids as stars standing in the
// sky either side of the tag, all at once for kTriggerFrames frames, from a
// frame the row allows and inside one segment of the movie. Shooting every
// star of a row opens its room.
#pragma once

#include <string>
#include <vector>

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

// The frames of a mission movie in which the game reads no gun: the first
// OpeningFrames(movieNum), and those from ClosingFrame(movieNum, frames) on
// (`frames` for a movie without a closing sequence).
int OpeningFrames(int movieNum);
int ClosingFrame(int movieNum, int frames);

// The waves of a mission street, all inside the frames in which the guns are
// read, so that every enemy can be shot before it fires.
void AddTargetWaves(Scene* scene, int firstId);

// The game's secret-room trigger rows, in the game's order: the room kind,
// the kind entered instead with the arcade rooms on (-1 none), the movie
// number, the first frame the row may fire at and its target ids.
struct SecretTriggerRow {
  int room;
  int substitute;
  int movieNum;
  int minFrame;
  std::vector<int> ids;
};
extern const std::vector<SecretTriggerRow> kSecretTriggers;

// The trigger stars: a male enemy type that never fires (the frame-to-shoot
// tables give only gunmen and drones a shoot frame), shown while alive.
constexpr int kTriggerType = 47;
constexpr int kTriggerFrames = 150;  // frames a row's stars stand
constexpr int kMostTriggers = 24;    // two rows of six stars each side of the tag

// The game's movie number of a mission movie file ("2M2S.NMM": 5), -1 for
// another file.
int MissionMovieNum(const std::string& file);
// The first frame the stars of trigger row `row` stand in, -1 for a row
// outside the table or of no mission movie.
int TriggerFirstFrame(int row);
// Top-left of the i-th star of a row.
void TriggerSpot(int i, int* x, int* y);
// Adds the trigger stars of every row of the movie.
void AddSecretTriggers(Scene* scene, int movieNum);
// `count` figures of `kind` bouncing inside the rectangle (x, y, w, h).
void AddBouncers(Scene* scene, SpriteKind kind, int count, int x, int y, int w, int h);

}  // namespace disc
