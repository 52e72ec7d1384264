// Scene descriptions: what one movie of the disc shows and sounds like, and
// the one source from which its frames and the data that describe its
// targets are derived. A scene is a still picture (the backdrop), an
// optional painter of what changes from frame to frame besides the figures
// (the door panels), and figures: sprites placed per frame along a
// path. A figure with a target id stands for a target of the game: the
// scene's hunk maker makes the movie's game hunks (target records and their
// images) from its sprite and its placements, so that a target is always
// where its figure is drawn.
//
// Every picture carries the movie's tag, a plate at the top centre showing
// its title and the frame number, so that each movie tells itself apart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/canvas.h"
#include "tools/nmmwriter.h"

namespace disc {

constexpr int kMovieWidth = 320, kMovieHeight = 240;
constexpr int kMovieBlocksAcross = kMovieWidth / 8, kMovieBlocksDown = kMovieHeight / 8;

// A figure's picture: palette indices (0 see-through, 1..15 the palette's
// colours) on a canvas of raw values.
struct Sprite {
  tools::Canvas image;
  std::array<tools::Rgb, 16> palette{};
};

// Where a figure's top-left pixel is at a frame.
struct Waypoint {
  int frame = 0;
  int x = 0, y = 0;
};

struct Figure {
  int id = -1;      // target id 0..4095 of its records; -1: scenery, no records
  int type = 0;     // record type (0: the one of the frame-to-shoot table)
  int cue = 0;      // record sound cue: 0 none, 1..16 a sound the game plays every frame the target is alive
  int sprite = 0;   // index in the scene's sprites
  int firstFrame = 0, lastFrame = -1;  // drawn in these frames, both included
  bool mirror = false;                 // drawn flipped left to right
  std::vector<Waypoint> path;          // straight between waypoints; held before the first and after the last
};

// A figure as drawn in one frame.
struct Placement {
  int x = 0, y = 0, w = 0, h = 0;
  bool mirror = false;
};

struct Scene;

// Interleaved 16-bit samples of `sampleFrames` sample frames for the whole
// movie, at the scene's rate and channel count.
using SoundMaker = std::vector<int16_t> (*)(const Scene& scene, int sampleFrames);

// The game hunks of every frame ("DATA" images, "CRET" target records), made
// from the scene's figures: entry f goes ahead of frame f's picture (frames
// past the end of the list carry none).
using GameHunkMaker = std::vector<std::vector<tools::NmmHunk>> (*)(const Scene& scene);

struct SceneSound {
  uint8_t encoding = 0;  // 0 PCM16, 1 PCM8, 2 LOG8, 3 TADPCM
  uint16_t rate = 22050;
  uint8_t channels = 1;
  SoundMaker make = nullptr;
  int root = 48;  // the scene's base note (its drone, its tune)
};

struct Scene {
  std::string file;     // "1M1S.NMM"
  std::string title;    // on the tag: "1M1S"
  std::string caption;  // the long name, drawn in the picture: "MISSION 1 SEGMENT 1"
  int frames = 0;
  int fps = 15;
  uint32_t seed = 1;    // varies the layout of the backdrop and the figures
  tools::Rgb sky, ground, accent;
  void (*backdrop)(const Scene& scene, tools::Canvas* canvas) = nullptr;  // the still picture
  void (*paint)(const Scene& scene, int frame, tools::Canvas* canvas) = nullptr;  // over the backdrop, per frame
  std::vector<Sprite> sprites;
  std::vector<Figure> figures;
  SceneSound sound;
  GameHunkMaker hunks = nullptr;  // null: the movie carries no game hunks
};

// The figure's place in `frame`; false when it is not drawn there.
bool PlaceFigure(const Scene& scene, const Figure& figure, int frame, Placement* placement);

// The backdrop in movie pixels (see-through where the scene's backdrop
// leaves it so).
tools::Canvas DrawBackdrop(const Scene& scene);
// Frame `frame`: the backdrop, the painter, the figures in their order (but
// those the game draws as sprites, FigureInPicture), then the tag.
void DrawFrame(const Scene& scene, const tools::Canvas& backdrop, int frame, tools::Canvas* out);

// The tag: its title at twice the font's size, the frame number below it.
constexpr int kTagTop = 4;
constexpr int kTagTitleScale = 2;
constexpr tools::Rgb kTagPlate{24, 24, 40};
constexpr tools::Rgb kTagInk{255, 236, 120};
constexpr tools::Rgb kTagNumberInk{200, 200, 210};
// Top-left of the tag's title text.
int TagTitleX(const Scene& scene);
int TagTitleY();

}  // namespace disc
