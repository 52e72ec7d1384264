// Test helper of the target-processing and death-animation suites, which run
// on the whole game library: a recording sound task, and a fixture with a
// heap, the sprite objects, the movie-frame sprite CLUTs and texture memory,
// marked main-bank frames, the game's globals reset, and guns that shoot
// where a test says. Players are made active through the money's PlayerState.
// The bonus rooms' suites add marked ROOM-bank frames and both players in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/movieglue.h"

struct NxNFrame;
struct Ob;

namespace targetfx {

// Bank entries played by the sound task, in order (codes the sound codes
// ignore never reach it).
extern std::vector<int> sounds;

// The marked picture of main-bank frame f (never drawn), and back.
const NxNFrame* FrameMark(int f);
int FrameOf(const Ob* ob);  // -1 for no or an unmarked picture

// A record of a type at a rectangle, with an image that objInsert accepts.
AlienRecord Record(int id, int type, int x, int y, int w, int h, int cue = 0);

class TargetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Latches a shot of player p at (x, y) (2..317, 2..237 stay on the
  // picture), or a reload; ReadGuns takes them at the next frame.
  static void Shoot(int p, int x, int y);
  static void Reload(int p);
  // Player p active with a fresh record: `lives`, the weapon and a full clip
  // of it, long in play.
  static void Activate(int p, int lives = 3, int weapon = 0);

  // Runs one frame of these records through ProcessFrameObjects.
  void Frame(const std::vector<AlienRecord>& records);
  AlienBlock& block() { return *block_; }

 private:
  std::unique_ptr<AlienBlock> block_;
  std::vector<uint64_t> heap_;
  std::vector<uint8_t> vram_;
};

// A bonus room's suite: the ROOM bank's frames marked, both players active,
// a VBL passing between steps; the room's targets cleared afterwards.
class RoomTest : public TargetTest {
 public:
  // The ROOM-bank entry an object shows, -1 for no or an unmarked picture.
  static int RoomFrameOf(const Ob* ob);

 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace targetfx
