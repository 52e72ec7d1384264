// The disc's movies: every file the game's movie descriptors name (29
// distinct files in "QUELFIRE/MOVIES"), each a full-screen movie at 15
// frames per second with sound, made from its scene. The table kMovies gives
// each file its kind of scene, the last frame the game's tables stop it at
// and its sound encoding; between them the movies use all four encodings,
// mono and stereo, at 11,025 and 22,050 Hz.
//
// Movies open with no lead-in and their first sound ahead of the first
// picture (two frames of it), then one frame's sound before each picture, so
// that the audio clock runs from the start. The mission movies carry their
// targets for the game between the sound and the picture (targets.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/disc/disc.h"
#include "tools/disc/scene.h"
#include "tools/nmmwriter.h"

namespace disc {

enum MovieKind : uint8_t { MOVIE_MISSION, MOVIE_ROOM, MOVIE_CARD, MOVIE_SELECT, MOVIE_DOOR };

struct MovieInfo {
  const char* file;     // "1M1S.NMM"
  MovieKind kind;
  const char* caption;  // the long name shown in the picture
  int lastStop;         // the last frame the game's tables play it to (-1: none)
  int frames;           // at least lastStop + 3: the frame after the stop shows before the movie's last
  uint8_t encoding;     // 0 PCM16, 1 PCM8, 2 LOG8, 3 TADPCM
  uint16_t rate;
  uint8_t channels;
  uint32_t minBytes;    // the file is padded to at least this size (0: no padding)
};

extern const std::vector<MovieInfo> kMovies;

// The probe movie of the disc check and the speed test, which reads its
// first 1,000,000 bytes.
constexpr const char* kProbeMovie = "1M1S.NMM";
constexpr uint32_t kProbeBytes = 1000000;

// The listing of a file (upper case, with ".NMM"), or null.
const MovieInfo* FindMovie(const std::string& file);
// The scene a listing describes.
Scene SceneOf(const MovieInfo& info);
// The movie of a scene; false when a frame cannot be encoded.
bool BuildMovie(const Scene& scene, uint32_t minBytes, tools::NmmMovie* movie);
bool WriteMovies(const DiscTree& tree);

}  // namespace disc
