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
  std::string stateLogPath;  // QUELFIRE_STATELOG: the state log (statelog.h)
  bool pixels555 = false;  // QUELFIRE_PIXELS=555: DirectDraw surfaces in RGB 5:5:5, not 5:6:5
  bool noSoundDevice = false;  // DirectSoundCreate fails with DSERR_NODRIVER (tests)
};

// Reads QUELFIRE_HEADLESS, QUELFIRE_CLOCK, QUELFIRE_SCRIPT, QUELFIRE_FRAMES,
// QUELFIRE_STATELOG and QUELFIRE_PIXELS.
// Headless is also chosen when there is no display to open.
Options OptionsFromEnvironment();

// Chooses and starts the implementations. False (with a message on standard
// error) when the chosen one cannot start or the script cannot be read.
bool Start(const Options& options);
// Ends whatever Start began: windows, timers, the instance lock.
void Stop();
bool IsStarted();

// Shows a picture of 16-bit RGB 5:6:5 pixels in the window's client area
// (headless: it is hashed for QUELFIRE_FRAMES). `pitch` is in pixels. The
// layer copies it: the caller may change or free it afterwards.
void PresentPicture(const uint16_t* pixels, int width, int height, int pitch);

// Hash of a picture as written to the frames file: XXH3, 64-bit, of the
// visible pixels' bytes, row by row, each pixel little-endian (the hash of
// no bytes for an empty picture).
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

// ---- DirectDraw failures on request, and what tests read back (ddraw.cpp).
// Start resets all of it.

// One injected failure: while `result` is non-zero the call returns it, for
// the next `count` calls (-1: every call) that the fault applies to.
struct DDFault {
  int32_t result = 0;
  int count = -1;
};

struct DDFaults {
  int32_t createResult = 0;  // DirectDrawCreate returns it when non-zero
  // SetDisplayMode of this size gives DDERR_INVALIDMODE (0 x 0: none).
  int refuseModeWidth = 0, refuseModeHeight = 0;
  // CreateSurface of a primary with a flip chain of this many back buffers
  // gives DDERR_OUTOFVIDEOMEMORY (0: none, -1: any count).
  int failFlipChain = 0;
  // CreateSurface of a surface whose caps include all these bits gives
  // DDERR_OUTOFVIDEOMEMORY (0: none), e.g. DDSCAPS_OFFSCREENPLAIN |
  // DDSCAPS_VIDEOMEMORY for the off-screen video-memory surfaces.
  uint32_t failSurfaceCaps = 0;
  // The dwCaps the driver reports (GetCaps); DDCAPS_BLT | DDCAPS_BLTSTRETCH.
  uint32_t driverCaps = 0x40 | 0x200;
  DDFault lock, unlock, restore, waitForVerticalBlank, flip;
  // Blt fails only for sources whose caps include all of bltSourceCaps
  // (0: every blit, colour fills included).
  DDFault blt;
  uint32_t bltSourceCaps = 0;
};
// Replaces the injected failures (DDFaults{} ends them).
void SetDDFaults(const DDFaults& faults);
// Every existing surface reports DDERR_SURFACELOST until it is restored.
void LoseAllSurfaces();

// Counts of DirectDraw calls that succeeded since Start.
struct DDStats {
  int blits = 0;        // copies (1:1 or stretched)
  int fills = 0;        // colour fills
  uint32_t lastFillColor = 0;
  int flips = 0;
  int presents = 0;     // pictures handed to the display
  int modeSets = 0;     // SetDisplayMode
};
DDStats GetDDStats();

// The picture the display shows now, as last presented (RGB 5:6:5, rows of
// `width` pixels). False when nothing has been presented since Start.
bool LastPresentedPicture(std::vector<uint16_t>* pixels, int* width, int* height);

// ---- DirectSound failures on request, and what tests read back (dsound.cpp,
// headless_audio.cpp).
// Start resets all of it.

// Each call of the kind returns `result` while it is non-zero (see DDFault).
struct DSFaults {
  DDFault create;              // DirectSoundCreate
  DDFault createBuffer;        // IDirectSound::CreateSoundBuffer of a secondary buffer
  DDFault duplicate;           // IDirectSound::DuplicateSoundBuffer
  DDFault lock, unlock, play;  // IDirectSoundBuffer of a secondary buffer
  DDFault getCurrentPosition;
  DDFault setFormat;           // the primary buffer's SetFormat
};
// Replaces the injected failures (DSFaults{} ends them).
void SetDSFaults(const DSFaults& faults);

// Headless only: the samples mixed for the sound device since the last call
// (at most the last minute of them), 16-bit signed whatever the device's
// sample size, interleaved by channel. `format`, when not null, gets the
// device's output rate, channels and bits at the time of the call.
struct MixedFormat {
  uint32_t rate = 0;
  int channels = 0;
  int bits = 0;
};
std::vector<int16_t> TakeMixedSamples(MixedFormat* format = nullptr);

}  // namespace plat
