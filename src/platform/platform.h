// Start-up and shut-down of the platform layer, the choice of its
// implementations (SDL2 or headless, real or virtual clock) and the few calls
// that have no Windows name: presenting the picture, and what tests read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct Options {
  bool headless = true;
  bool virtualClock = true;
  std::string scriptPath;  // QUELFIRE_SCRIPT: timed input for a headless run
  std::string scriptText;  // the same, given directly (tests)
  std::string framesPath;  // QUELFIRE_FRAMES: one line per presented frame
};

// Reads QUELFIRE_HEADLESS, QUELFIRE_CLOCK, QUELFIRE_SCRIPT and QUELFIRE_FRAMES.
// Headless is also chosen when there is no display to open.
Options OptionsFromEnvironment();

// Chooses and starts the implementations. False (with a message on standard
// error) when the chosen one cannot start or the script cannot be read.
bool Start(const Options& options);
// Ends whatever Start began: windows, timers, the instance lock.
void Stop();
bool IsStarted();

// Shows a picture of 16-bit pixels in the window's client area (headless: it
// is hashed for QUELFIRE_FRAMES). `pitch` is in pixels.
void PresentPicture(const uint16_t* pixels, int width, int height, int pitch);

// Hash of a picture as written to the frames file (64-bit FNV-1a over the
// pixels, row by row, each pixel little-endian).
uint64_t HashPicture(const uint16_t* pixels, int width, int height, int pitch);

// A message box as the headless dialogs saw it.
struct BoxRecord {
  std::string text;
  std::string caption;
  unsigned type;
  int result;
};
// Headless only: the boxes shown since the last call.
std::vector<BoxRecord> TakeShownBoxes();

}  // namespace plat
