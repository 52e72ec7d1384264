// Scene descriptions: figures placed along their paths, the door panels'
// timing, the frame a scene draws (backdrop, figures, tag), and the targets
// of every movie of the disc as the target records will need them: ids of
// their own, cues in range, inside the picture in every frame they show.
#include "tools/disc/scene.h"

#include <gtest/gtest.h>

#include <set>

#include "tools/disc/backdrops.h"
#include "tools/disc/figures.h"
#include "tools/disc/movies.h"
#include "tools/disc/sprites.h"
#include "tools/font.h"

namespace {

using disc::Figure;
using disc::Placement;
using disc::Scene;

// Every expected number in the first two tests follows from this scene. The figure is shown from
// frame 5 to 30, wider than its path's frames 10 to 20, so frames exist where it is visible but
// must stand still at either end.
Scene OneFigureScene() {
  Scene s;
  s.title = "TEST";
  s.frames = 40;
  s.sky = {0, 0, 0};
  s.sprites.push_back(disc::MakeSprite(disc::SPRITE_BALL, 0));
  Figure f;
  f.sprite = 0;
  f.firstFrame = 5;
  f.lastFrame = 30;
  // Points are frame, x, y. Between them the ball moves 10 pixels right and 5 down a frame, so
  // each frame lands on whole pixels and rounding plays no part.
  f.path = {{10, 0, 100}, {20, 100, 150}};
  s.figures.push_back(f);
  return s;
}

TEST(Scene, AFigureHoldsBeforeAndAfterItsPathAndMovesStraightBetween) {
  const Scene s = OneFigureScene();
  struct Case {
    int frame;
    bool shown;
    int x, y;
  };
  // Frame 15 is halfway: 0 + 100 * 5 / 10 = 50 and 100 + 50 * 5 / 10 = 125. Frames 4 and 31 lie
  // just outside the shown range, whose two ends both count as shown.
  const Case cases[] = {{4, false, 0, 0},    {5, true, 0, 100},    {10, true, 0, 100}, {15, true, 50, 125},
                        {19, true, 90, 145}, {20, true, 100, 150}, {30, true, 100, 150}, {31, false, 0, 0}};
  for (const Case& c : cases) {
    Placement p;
    ASSERT_EQ(disc::PlaceFigure(s, s.figures[0], c.frame, &p), c.shown) << c.frame;
    // A hidden frame has no placement to compare; the zeros in its row are fillers.
    if (!c.shown) continue;
    EXPECT_EQ(p.x, c.x) << c.frame;
    EXPECT_EQ(p.y, c.y) << c.frame;
    EXPECT_EQ(p.w, 16);
    EXPECT_EQ(p.h, 16);
  }
  Figure bad = s.figures[0];
  bad.sprite = 3;  // no such sprite
  Placement p;
  EXPECT_FALSE(disc::PlaceFigure(s, bad, 15, &p));
  // Starts again from the good figure, so that the empty path alone accounts for the refusal.
  // Frame 15 is one where the intact figure shows.
  bad = s.figures[0];
  bad.path.clear();
  EXPECT_FALSE(disc::PlaceFigure(s, bad, 15, &p));
}

TEST(Scene, AFrameShowsTheFigureWhereItIsPlacedAndTheTagOnTop) {
  const Scene s = OneFigureScene();
  const tools::Canvas backdrop = disc::DrawBackdrop(s);
  tools::Canvas frame;
  disc::DrawFrame(s, backdrop, 15, &frame);
  // The ball's centre (its highlight band) at (50 + 7, 125 + 7).
  const tools::Rgb light = s.sprites[0].palette[6];
  EXPECT_EQ(tools::PixelAt(frame, 57, 132), tools::MovieFramePixel(light));
  // Frame 35 is past the figure's last frame. The canvas still holds frame 15, so this also proves
  // that drawing replaces the earlier ball with the backdrop.
  disc::DrawFrame(s, backdrop, 35, &frame);
  EXPECT_EQ(tools::PixelAt(frame, 57, 132), tools::MovieFramePixel(s.sky));
  // The tag: "TEST" is 46 pixels wide at 2x on a plate of 54, centred:
  // text from x 137, y 7. The T's bar covers its first row.
  EXPECT_EQ(disc::TagTitleX(s), 137);
  EXPECT_EQ(disc::TagTitleY(), 7);
  for (int x = 137; x < 147; ++x) EXPECT_EQ(tools::PixelAt(frame, x, 7), tools::MovieFramePixel(disc::kTagInk)) << x;
  // The first column after the T's bar, in the gap before the E, where the plate shows through.
  EXPECT_EQ(tools::PixelAt(frame, 147, 7), tools::MovieFramePixel(disc::kTagPlate));
  EXPECT_EQ(tools::PixelAt(frame, 132, 4), tools::MovieFramePixel(s.sky));  // just left of the plate
  EXPECT_EQ(tools::PixelAt(frame, 133, 4), tools::MovieFramePixel(disc::kTagPlate));
}

TEST(Scene, DoorPanelsShutOverFifteenFramesHoldAndOpenOverFifteen) {
  struct Case {
    int frame, width;
  };
  // Shutting gives 160 * (frame + 1) / 15, rounded down: frame 7 gives 1280 / 15 = 85. Opening
  // gives 160 * (44 - frame) / 15: frame 37 gives 1120 / 15 = 74. The panels therefore meet from
  // frame 14 to 29 and are gone at 44.
  const Case cases[] = {{-1, 0},   {0, 10},   {7, 85},   {14, 160}, {15, 160}, {29, 160},
                        {30, 149}, {37, 74},  {44, 0},   {45, 0},   {60, 0}};
  for (const Case& c : cases) EXPECT_EQ(disc::DoorPanelWidth(c.frame), c.width) << c.frame;

  const Scene door = disc::SceneOf(*disc::FindMovie("DOOR03.NMM"));
  const tools::Canvas backdrop = disc::DrawBackdrop(door);
  tools::Canvas frame;
  // At width 85 the left panel covers x 0 to 84 and the right one starts at 320 - 85 = 235; the
  // pixels checked sit on both sides of each edge.
  disc::DrawFrame(door, backdrop, 7, &frame);
  EXPECT_NE(tools::PixelAt(frame, 84, 120), tools::kMovieSeeThrough);
  EXPECT_EQ(tools::PixelAt(frame, 85, 120), tools::kMovieSeeThrough);
  EXPECT_EQ(tools::PixelAt(frame, 234, 120), tools::kMovieSeeThrough);
  EXPECT_NE(tools::PixelAt(frame, 235, 120), tools::kMovieSeeThrough);
}

TEST(Scene, EveryTargetOfTheDiscHasItsOwnIdAndStaysInsideThePicture) {
  int targets = 0;
  for (const disc::MovieInfo& info : disc::kMovies) {
    const Scene s = disc::SceneOf(info);
    // Made anew for each movie: ids must differ within a movie but may recur in another.
    std::set<int> ids;
    for (const Figure& f : s.figures) {
      // A negative id marks a figure that is no target, so none of the limits below apply to it.
      if (f.id < 0) continue;
      ++targets;
      EXPECT_LE(f.id, 4095) << s.file;
      EXPECT_TRUE(ids.insert(f.id).second) << s.file << " id " << f.id;
      EXPECT_GE(f.cue, 0);
      EXPECT_LE(f.cue, 16);
      EXPECT_GE(f.firstFrame, 0);
      EXPECT_LT(f.lastFrame, s.frames) << s.file << " id " << f.id;
      for (int frame = f.firstFrame; frame <= f.lastFrame; ++frame) {
        Placement p;
        ASSERT_TRUE(disc::PlaceFigure(s, f, frame, &p)) << s.file << " id " << f.id;
        // Right and bottom edges are exclusive, so a figure may touch the border: x + w may equal
        // the picture's width.
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= disc::kMovieWidth && p.y + p.h <= disc::kMovieHeight)
            << s.file << " id " << f.id << " frame " << frame;
      }
    }
    // Mission movies have targets all along; the others have none.
    if (info.kind == disc::MOVIE_MISSION) {
      // Whole-number division: 1,250 frames ask for at least 12 targets, and fewer than 100 frames
      // ask for none.
      EXPECT_GE(ids.size(), size_t(s.frames / 100)) << s.file;
    } else {
      EXPECT_TRUE(ids.empty()) << s.file;
    }
  }
  // Keeps the checks above from passing merely because the scenes hold few targets or none.
  EXPECT_GT(targets, 200);
}

TEST(Scene, ScenesAreTheSameOnEveryBuildOfThem) {
  for (const char* file : {"1M1S.NMM", "SECN.NMM", "MSEL.NMM"}) {
    const Scene a = disc::SceneOf(*disc::FindMovie(file)), b = disc::SceneOf(*disc::FindMovie(file));
    // Sizes are asserted, not just expected, because the loops index b by a's counts.
    ASSERT_EQ(a.figures.size(), b.figures.size());
    for (size_t i = 0; i < a.figures.size(); ++i) {
      EXPECT_EQ(a.figures[i].id, b.figures[i].id);
      EXPECT_EQ(a.figures[i].firstFrame, b.figures[i].firstFrame);
      ASSERT_EQ(a.figures[i].path.size(), b.figures[i].path.size());
      for (size_t k = 0; k < a.figures[i].path.size(); ++k) EXPECT_EQ(a.figures[i].path[k].x, b.figures[i].path[k].x);
    }
    EXPECT_EQ(disc::DrawBackdrop(a).pixels, disc::DrawBackdrop(b).pixels);
  }
  EXPECT_EQ(disc::FindMovie("NOPE.NMM"), nullptr);
}

}  // namespace
