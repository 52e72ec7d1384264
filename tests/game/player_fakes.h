// Test helper of the players' and the frame-to-shoot suites, which build
// those modules without the rest of the game: recording stand-ins for the
// game modules around the players (the state machine, the money, the
// panels, the credits bank and viewports), do-nothing ones for everything
// the framework calls in the game, a recording stand-in of the sound task,
// and a fixture that resets all of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace playerfx {

// The players' states as the money module keeps them: 0 idle, 1 active,
// 2 waiting to continue; and whether a start or continue of each is paid.
extern int state[2];
extern bool canPay[2];

// StartSegment calls, and the count of the other calls of interest.
struct SegmentCall {
  int segment, start, stop;
  bool operator==(const SegmentCall&) const = default;
};
extern std::vector<SegmentCall> segmentCalls;
extern int hideAllCalls, unloadCreditCalls, deleteCreditViewportCalls;

// What reached the sound task: "play N" for a bank entry, "stop C" for a
// channel.
extern std::vector<std::string> sounds;

// Resets the stand-ins, the players, the frame-to-shoot tables, the options
// (their defaults) and the game clock, and puts the recording sound task in
// place; Release takes it away again.
void Reset();
void Release();

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Release(); }
};

}  // namespace playerfx
