// The sample disc's frame-to-shoot tables (fts.h).
#include "tools/disc/fts.h"

#include <algorithm>
#include <map>
#include <string>

#include "tools/disc/figures.h"
#include "tools/disc/movies.h"
#include "tools/disc/scene.h"

namespace disc {

// The game's mission segments: 1M2S plays as two segments of one table,
// 2M2S as two of two tables (frames 0-644 and 645-1995).
const std::array<FtsSegment, 9> kFtsSegments = {{
    {"1M1S.NMM", 0, 0, 2840, 0, 0},
    {"1M2S.NMM", 1, 0, 2934, 0, 2841},
    {"1M3S.NMM", 2, 0, 1424, 0, 5776},
    {"2M1S.NMM", 4, 0, 2504, 1, 0},
    {"2M2S.NMM", 5, 0, 644, 1, 2505},
    {"2M2S.NMM", 5, 645, 1995, 3, 2505},
    {"2M3S.NMM", 6, 0, 3049, 2, 4500},
    {"3M1S.NMM", 7, 0, 2579, 4, 0},
    {"3M2S.NMM", 8, 0, 2842, 5, 2580},
}};

namespace {

// Rows the game's tables are known by: id, shoot frame, force2-only,
// reserved, level, default type.
struct KnownRow {
  int table;
  tools::FtsRow row;
};
constexpr KnownRow kKnownRows[] = {
    {0, {1631, 6380, 0, 0, 0, 0}},     // fires in movie 2 at its frame 604
    {0, {1642, 0, 1, 0, 0, 0}},        // a two-player target that never fires
    {1, {4006, 2352, 1, 4, 2, 14}},    // from level 2, two players, type 14
    {1, {4071, 586, 0, 20, 9, 2}},     // never present
    {4, {3503, 2320, 0, 15, 1, 62}},   // an innocent
    {5, {3509, 4095, 0, 10, 9, 63}},   // never present
};

bool Fires(int type) { return type == kGunmanType || type == kDroneType; }

// The last frame a table's segments play, in its numbering.
int TableLimit(int table) {
  int limit = 0;
  for (const FtsSegment& s : kFtsSegments)
    if (s.table == table) limit = std::max(limit, s.lastFrame + s.offset);
  return limit;
}

// The movie frame at which an enemy seen in frames first..last fires before
// its grace: midway, but early enough that the longest grace still falls in
// sight and late enough that even the shortest leaves the player
// kLeastShowing frames to shoot first; -1 when the figure is not in sight
// long enough for both (it then never fires).
int ShootFrame(int first, int last) {
  const int earliest = first + kLeastShowing - kLeastGrace, latest = last - kMostGrace;
  if (latest < earliest) return -1;
  return std::clamp(first + (last - first) / 2, earliest, latest);
}

}  // namespace

FtsTableRows FrameToShootTables() {
  FtsTableRows tables;
  // By table, then id: a known row keeps its id.
  std::array<std::map<int, tools::FtsRow>, tools::kFtsTableCount> rows;
  for (const KnownRow& k : kKnownRows) rows[size_t(k.table)][k.row.id] = k.row;

  std::string built;
  Scene scene;
  for (const FtsSegment& seg : kFtsSegments) {
    const MovieInfo* info = FindMovie(seg.file);
    if (info == nullptr) continue;
    if (built != seg.file) {
      scene = SceneOf(*info);
      built = seg.file;
    }
    const int limit = TableLimit(seg.table);
    for (const Figure& f : scene.figures) {
      if (f.id < 0) continue;
      // The frames of this segment in which the figure is seen; a figure
      // that straddles two segments fires where its middle falls.
      const int first = std::max(f.firstFrame, seg.firstFrame), last = std::min(f.lastFrame, seg.lastFrame);
      if (first > last) continue;
      const int movieLast = std::min(f.lastFrame, info->lastStop);
      tools::FtsRow r{};
      r.id = f.id;
      r.defaultType = f.type;
      r.level = 0;
      if (Fires(f.type)) {
        const int s = ShootFrame(f.firstFrame, movieLast);
        if (s > 0 && s + seg.offset <= limit) r.shootFrame = s + seg.offset;
      }
      rows[size_t(seg.table)].emplace(r.id, r);
    }
  }
  for (size_t t = 0; t < rows.size(); ++t)
    for (const auto& [id, row] : rows[t]) tables[t].push_back(row);
  return tables;
}

bool WriteFrameToShoot(const DiscTree& tree) {
  return WriteDiscFile(tree, std::string(kMovieFolder) + "/" + kFtsFile, tools::WriteFtsTables(FrameToShootTables()));
}

}  // namespace disc
