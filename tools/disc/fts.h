// The sample disc's frame-to-shoot tables ("QUELFIRE/MOVIES/FTS.DAT"): for
// each of the game's six tables, when each enemy id fires, at which
// difficulty it appears, whether it needs two players and its default type.
//
// The rows come from the mission movies' own target figures (figures.h), so
// that a table and the movies it times agree: every target id of a movie
// gets a row in the table of each segment it is seen in, with the figure's
// type as its default type and level 0 (always present). An enemy fires
// midway through the frames its figure is drawn, counted in the table's
// numbering (the movie's frame plus the movie's offset), and stays inside
// those frames for every grace the difficulty tables give (-4 to 30
// frames), never sooner than kLeastShowing frames after it shows. Beside
// them stand the rows the game's tables are known by.
#pragma once

#include <array>
#include <vector>

#include "tools/disc/disc.h"
#include "tools/ftswriter.h"

namespace disc {

constexpr const char* kFtsFile = "FTS.DAT";  // in kMovieFolder

using FtsTableRows = std::array<std::vector<tools::FtsRow>, tools::kFtsTableCount>;

// The frames the game's difficulty moves a shoot frame by: an enemy fires at
// its shoot frame plus a grace of kLeastGrace..kMostGrace frames.
constexpr int kLeastGrace = -4, kMostGrace = 30;
// An enemy that fires is in sight at least this many frames before it does,
// whatever the grace: time for a player to aim, shoot and reload.
constexpr int kLeastShowing = 20;

// One segment of a mission movie as the game's segment table plays it: the
// movie's number, its frames and the table that times them, and the offset
// of the movie's frame 0 in that table's numbering.
struct FtsSegment {
  const char* file;  // "1M1S.NMM"
  int movieNum;
  int firstFrame, lastFrame;
  int table;
  int offset;
};
extern const std::array<FtsSegment, 9> kFtsSegments;

// The six tables, each sorted by id.
FtsTableRows FrameToShootTables();
bool WriteFrameToShoot(const DiscTree& tree);

}  // namespace disc
