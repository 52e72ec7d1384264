// Start-up and shut-down of the platform layer: the options read from the
// environment, the one choice of implementations (SDL2 or headless, real or
// virtual clock), and the accessors through which the rest of the layer
// reaches them.
#include "platform/platform.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/script.h"
#include "platform/statelog.h"

// The frame hash: XXH3 (64-bit) of the xxHash library, through its x86-64
// entry points that pick the widest vector unit the processor has (the same
// hash on any unit).
#define XXH_STATIC_LINKING_ONLY
#if defined(__x86_64__)
#include <xxh_x86dispatch.h>
#else
#include <xxhash.h>
#endif

namespace plat {
namespace {

struct Layer {
  bool started = false;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Video> video;
  std::unique_ptr<Dialogs> dialogs;
  std::unique_ptr<Audio> audio;  // the sound output beneath DirectSound
};
Layer gLayer;

[[noreturn]] void NotStarted(const char* what) {
  std::fprintf(stderr, "quelfire: the platform layer's %s was used before Start\n", what);
  std::abort();
}

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

Options OptionsFromEnvironment() {
  Options o;
  const char* headless = Env("QUELFIRE_HEADLESS");
  o.headless = (headless && std::string(headless) == "1") || !SdlDisplayAvailable();
  o.virtualClock = o.headless;
  if (const char* clock = Env("QUELFIRE_CLOCK")) {
    std::string c = clock;
    if (c == "virtual") {
      o.virtualClock = true;
    } else if (c == "real") {
      o.virtualClock = false;
    } else {
      std::fprintf(stderr, "quelfire: QUELFIRE_CLOCK=%s is neither virtual nor real; using the default\n", clock);
    }
  }
  if (const char* script = Env("QUELFIRE_SCRIPT")) o.scriptPath = script;
  if (const char* frames = Env("QUELFIRE_FRAMES")) o.framesPath = frames;
  if (const char* states = Env("QUELFIRE_STATELOG")) o.stateLogPath = states;
  if (const char* pixels = Env("QUELFIRE_PIXELS")) {
    std::string p = pixels;
    if (p == "555") {
      o.pixels555 = true;
    } else if (p != "565") {
      std::fprintf(stderr, "quelfire: QUELFIRE_PIXELS=%s is neither 555 nor 565; using 565\n", pixels);
    }
  }
  return o;
}

bool Start(const Options& options) {
  if (gLayer.started) {
    std::fprintf(stderr, "quelfire: the platform layer is already started\n");
    return false;
  }
  std::string script = options.scriptText;
  if (!options.scriptPath.empty()) {
    std::string error;
    if (!ReadScriptFile(options.scriptPath, &script, &error)) {
      std::fprintf(stderr, "quelfire: %s\n", error.c_str());
      return false;
    }
  }
  if (!options.headless && !script.empty()) {
    std::fprintf(stderr, "quelfire: the input script is played by headless runs only; ignored\n");
  }

  WindowCoreReset();
  DirectDrawStart(options.pixels555);
  gLayer.clock = options.virtualClock ? MakeVirtualClock() : MakeRealClock();
  if (!gLayer.clock) {
    std::fprintf(stderr, "quelfire: the clock cannot start\n");
    return false;
  }
  gLayer.dialogs = options.headless ? MakeHeadlessDialogs() : MakeSdlDialogs();
  if (gLayer.dialogs) {
    gLayer.video = options.headless ? MakeHeadlessVideo(script, options.framesPath) : MakeSdlVideo();
  }
  if (!gLayer.dialogs || !gLayer.video) {
    std::fprintf(stderr, "quelfire: the %s display cannot start\n", options.headless ? "headless" : "SDL2");
    gLayer.video.reset();
    gLayer.dialogs.reset();
    gLayer.clock.reset();
    return false;
  }
  if (!StateLogOpen(options.stateLogPath)) {
    gLayer.video.reset();
    gLayer.dialogs.reset();
    gLayer.clock.reset();
    return false;
  }
  // Sound: SDL's output or the headless one; DirectSoundCreate opens it.
  gLayer.audio = options.headless ? MakeHeadlessAudio() : MakeSdlAudio();
  DirectSoundStart(gLayer.audio.get(), options.noSoundDevice);

  // The program's registry keys, made at first start as an installer would;
  // without them the program runs with default options and scores.
  RegistryFirstStart();

  gLayer.started = true;
  return true;
}

void Stop() {
  if (!gLayer.started) return;
  DirectSoundStop();
  gLayer.audio.reset();
  if (MainWindow()) gLayer.video->Sync(WindowView{});  // the window is gone
  WindowCoreReset();
  InstanceRelease();
  StateLogClose();
  gLayer.video.reset();
  gLayer.dialogs.reset();
  gLayer.clock.reset();
  gLayer.started = false;
}

bool IsStarted() { return gLayer.started; }

Clock& GetClock() {
  if (!gLayer.clock) NotStarted("clock");
  return *gLayer.clock;
}

Video& GetVideo() {
  if (!gLayer.video) NotStarted("video");
  return *gLayer.video;
}

Dialogs& GetDialogs() {
  if (!gLayer.dialogs) NotStarted("dialogs");
  return *gLayer.dialogs;
}

void PresentPicture(const uint16_t* pixels, int width, int height, int pitch) {
  GetVideo();  // the layer must be started
  ShowPictureCopy(pixels, width, height, pitch);
}

uint64_t HashPicture(const uint16_t* pixels, int width, int height, int pitch) {
  if (!pixels || width <= 0 || height <= 0 || pitch < width) return XXH3_64bits(nullptr, 0);
  const size_t rowBytes = size_t(width) * sizeof(uint16_t);
  if constexpr (std::endian::native == std::endian::little) {
    if (pitch == width) return XXH3_64bits(pixels, rowBytes * size_t(height));
  }
  // Row by row, each pixel's bytes little-endian.
  XXH3_state_t state;
  XXH3_INITSTATE(&state);
  XXH3_64bits_reset(&state);
  for (int y = 0; y < height; ++y) {
    const uint16_t* row = pixels + size_t(y) * size_t(pitch);
    if constexpr (std::endian::native == std::endian::little) {
      XXH3_64bits_update(&state, row, rowBytes);
    } else {
      uint8_t bytes[256];
      for (int x = 0; x < width;) {
        size_t n = 0;
        for (; x < width && n < sizeof bytes; ++x, n += 2) {
          bytes[n] = uint8_t(row[x]);
          bytes[n + 1] = uint8_t(row[x] >> 8);
        }
        XXH3_64bits_update(&state, bytes, n);
      }
    }
  }
  return XXH3_64bits_digest(&state);
}

}  // namespace plat
