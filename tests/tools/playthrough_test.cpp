// Play-throughs of the whole program on the sample disc, headless, with the
// mouse as player 1's gun: a shot in attract mode opens the title, a shot
// at its Start item starts the game (paid from the coins the options give),
// and a shot at the lower left of mission select chooses mission 1. What the
// program shows is read back from its pictures: every disc movie carries a
// tag with its title and frame number, drawn here again from the disc's own
// scenes, and the targets' figures come from the same scenes. Every run is
// made twice and must repeat exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "playthrough_fixture.h"
#include "tools/disc/figures.h"
#include "tools/disc/fts.h"
#include "tools/disc/scene.h"

namespace {

using test::kAfterStartMs;
using test::kFps;
using test::LoggedState;
using test::Movie;
using test::Picture;
using test::Script;

class Playthrough : public test::PlaythroughTest {
 protected:
  Playthrough() : PlaythroughTest("playthrough") {}

  // A picture of a run that has only started, taken at kAfterStartMs.
  Picture Calibration() {
    Script cal = test::Start();
    cal.Add(kAfterStartMs, "png @cal.png");
    cal.Add(kAfterStartMs + 100, "close");
    EXPECT_EQ(Run("cal", cal), 0) << Read("cal", "errors");
    return Png("cal", "cal.png");
  }
};

TEST_F(Playthrough, MouseAndShotsOverAMissionMovieRepeatExactly) {
  Script script = test::Start();
  for (int k = 0; k < 40; ++k) {
    const int t = kAfterStartMs + k * 250;
    script.Aim(t, 20 + k * 13 % 560 / 2, 30 + k * 29 % 400 / 2);
    if (k % 3 == 0) script.Shot(t + 10);
    if (k % 9 == 8) script.Reload(t + 100);
  }
  script.Add(22000, "png @shot.png");
  script.Add(23000, "close");
  RunTwice("", script);
  // Still in the mission: the shots changed nothing of the flow.
  EXPECT_EQ(test::TitleMismatches(Png("a", "shot.png"), Movie("1M1S.NMM")), 0);
}

TEST_F(Playthrough, ATargetsSpriteIsDrawnOverTheMovieAsTheDiscDrawsIt) {
  const Movie m("1M1S.NMM");
  // Calibration: which frame shows at kAfterStartMs.
  const Picture cal = Calibration();
  ASSERT_TRUE(test::Shows(cal, m));
  const int f0 = test::FrameShown(cal, m, 0, 200);
  ASSERT_GE(f0, 0);
  // The first figure the game draws as a sprite that stands still, wholly
  // inside the picture and below the tag, shown 20 frames into its time.
  const disc::Figure* figure = nullptr;
  int frame = 0;
  disc::Placement place;
  for (const disc::Figure& f : m.scene.figures) {
    if (f.id < 0 || f.firstFrame < f0 + 30 || f.path.size() != 1) continue;
    frame = f.firstFrame + 20;
    if (!disc::PlaceFigure(m.scene, f, frame, &place) || place.x < 0 || place.y < 40 ||
        place.x + place.w > disc::kMovieWidth || place.y + place.h > disc::kMovieHeight)
      continue;
    figure = &f;
    break;
  }
  ASSERT_NE(figure, nullptr);
  const int ms = kAfterStartMs + (frame - f0) * 1000 / kFps;
  // The cursor stays at the lower left, away from the figure.
  Script script = test::Start();
  script.Add(ms, "png @shot.png");
  script.Add(ms + 200, "close");
  RunTwice("", script);
  EXPECT_EQ(Read("a", "shot.png"), Read("b", "shot.png"));
  const Picture shot = Png("a", "shot.png");
  ASSERT_TRUE(test::Shows(shot, m));
  const int shown = test::FrameShown(shot, m, frame - 3, frame + 3);
  ASSERT_GE(shown, 0) << "the picture is not of the frame expected, " << frame;

  // The sprite's opaque pixels in their colours.
  const disc::Sprite& sprite = m.scene.sprites[size_t(figure->sprite)];
  int opaque = 0, asSprite = 0;
  for (int y = 0; y < place.h; ++y) {
    for (int x = 0; x < place.w; ++x) {
      const int sx = place.mirror ? place.w - 1 - x : x;
      const uint16_t index = tools::PixelAt(sprite.image, sx, y);
      if (index == 0) continue;
      ++opaque;
      const tools::Rgb want = sprite.palette[index & 15];
      const uint8_t* got = shot.At(place.x + x, place.y + y);
      asSprite += std::abs(got[0] - want.r) < 40 && std::abs(got[1] - want.g) < 40 && std::abs(got[2] - want.b) < 40;
    }
  }
  ASSERT_GT(opaque, 50);
  EXPECT_GE(asSprite, opaque * 9 / 10) << "figure " << figure->id << " at " << place.x << "," << place.y;
}

// Shoots every enemy of mission 1's first segment while it is in sight, as
// its figure's path places it, reloading after each shot; the segment's
// statistics come and go and the second segment plays, the player still in
// the game.
TEST_F(Playthrough, ShootingMission1sEnemiesReachesTheStatisticsAndTheNextSegment) {
  const Movie m("1M1S.NMM");
  const Picture cal = Calibration();
  ASSERT_TRUE(test::Shows(cal, m));
  const int f0 = test::FrameShown(cal, m, 0, 200);
  ASSERT_GE(f0, 0);
  const auto msOf = [&](int frame) { return kAfterStartMs + (frame - f0) * 1000 / kFps; };

  const disc::FtsSegment& seg = disc::kFtsSegments[0];
  Script script = test::Start();
  int last = kAfterStartMs + 100, shots = 0;
  for (const disc::Figure& f : m.scene.figures) {
    if (f.type != disc::kGunmanType && f.type != disc::kDroneType) continue;
    const int frame = f.firstFrame + 12;
    disc::Placement place;
    if (frame > seg.lastFrame || frame + 4 > f.lastFrame || !disc::PlaceFigure(m.scene, f, frame, &place)) continue;
    const int t = msOf(frame);
    if (t <= last + 300) continue;  // the last shot's reload is under way
    const int x = std::clamp(place.x + place.w / 2, 1, disc::kMovieWidth - 2);
    const int y = std::clamp(place.y + place.h / 2, 1, disc::kMovieHeight - 2);
    script.Aim(t - 20, x, y);
    script.Shot(t);
    script.Reload(t + 150);
    last = t + 190;
    ++shots;
  }
  ASSERT_GT(shots, 20);
  // The segment ends at its frame 2840; the statistics show for six seconds.
  const int end = msOf(seg.lastFrame);
  script.Add(end - 5000, "png @before.png");
  script.Add(end + 15000, "png @after.png");
  script.Add(end + 15100, "close");
  RunTwice("", script);
  EXPECT_TRUE(test::Shows(Png("a", "before.png"), m)) << "the player lost the game in the first segment";
  EXPECT_TRUE(test::Shows(Png("a", "after.png"), Movie("1M2S.NMM"))) << "the second segment does not play";
  // The score is not on show yet: the players' panels and the statistics
  // panels draw nothing. The state log tells it: the statistics came in with
  // player 1 scoring.
  const std::vector<LoggedState> states = Log("a");
  ASSERT_FALSE(states.empty()) << Read("a", "states");
  bool statsScored = false;
  for (const LoggedState& s : states) statsScored |= s.state == test::kStatsIn && s.score0 > 0;
  EXPECT_TRUE(statsScored) << Read("a", "states");
}

// A player who never fires loses every life, the continue count-down runs
// out, and the game-over movie plays.
TEST_F(Playthrough, APlayerWhoNeverFiresLosesEveryLifeAndTheGameEnds) {
  Script script = test::Start();
  for (int t = 60000; t <= 200000; t += 2000) script.Add(t, "png @" + std::to_string(t) + ".png");
  script.Add(200100, "close");
  RunTwice("", script);
  const Movie gameOver("GMOV.NMM"), second("1M2S.NMM");
  int seen = 0;
  for (int t = 60000; t <= 200000; t += 2000) {
    const Picture p = Png("a", std::to_string(t) + ".png");
    EXPECT_FALSE(test::Shows(p, second)) << t;
    seen += test::Shows(p, gameOver);
  }
  EXPECT_GE(seen, 1);
  EXPECT_TRUE(test::Entered(Log("a"), test::kGameOver)) << Read("a", "states");
}

}  // namespace
