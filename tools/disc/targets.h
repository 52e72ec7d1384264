// The targets a mission movie carries for the game: for every frame in which
// target figures are visible, a "CRET" hunk with one record per figure (its
// id, type and cue, its rectangle on the screen, where its image lies in the
// ring buffer and where the game decodes it in texture memory), preceded by
// the "DATA" hunks that store the images not yet in the ring buffer.
//
// The game draws the records' images as movie-frame sprites over the
// picture. A target shown while it is alive (people, drones) is therefore
// left out of the picture, so that it is gone once shot; a target shown once
// it is no longer alive (the breakables) stays in the picture, and its image
// is the broken look drawn over it, outline for outline.
//
// Images are made once per look (sprite, mirrored, cropped at the screen's
// edges, broken) and stay in the ring buffer until the ring's write cursor
// comes round to them again. Each frame's images are packed into the two
// texture pages one buffer of sprite slots owns, 256 x 256 texels each.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/disc/scene.h"
#include "tools/nmmwriter.h"

namespace disc {

// The game's limits on target data.
constexpr uint32_t kRingBytes = 512000;      // one ring buffer of images
constexpr uint32_t kImageAlign = 16;         // an image's record gives its offset / 16
constexpr int kMostRecords = 249;            // records the game takes from a frame
constexpr int kTargetPageSide = 256;         // texels across and rows down a texture page
constexpr int kTargetPages = 2;              // pages of one buffer of slots: u below 512
constexpr int kMostTargetId = 4095;

// The draw mode of the game's target type (0 shown while alive, 1 shown
// once no longer alive, 2 never; -1 for a type outside 0..63).
int TargetDrawMode(int type);

// False for a figure the game draws itself, as a movie-frame sprite while
// the target is alive: a target figure of a scene that carries game hunks.
bool FigureInPicture(const Scene& scene, const Figure& figure);

// The look a breakable target has once broken: the same outline, charred,
// with black cracks from its middle (palette index 15).
Sprite BrokenSprite(const Sprite& intact);

// The game hunks of every frame of a scene (index: frame).
std::vector<std::vector<tools::NmmHunk>> TargetHunks(const Scene& scene);

// Makes the scene carry its targets' hunks.
void AddTargetHunks(Scene* scene);

}  // namespace disc
