// What presenting costs a player. BM_Present runs the frame finish of the
// display (conversion through the pixel table, the wait for the display's
// refresh, the blit and the flip or the window's present) on the headless
// layer, in full screen and in windows of the game's size and twice it, with
// and without the frames file, next to a memcpy of the frame
// (BM_FrameMemcpy). BM_IdleRun starts the program itself headless and
// reports how many times faster than real time its run to a scripted close
// goes (x_real_time), with and without the frames file. The program needs a
// disc to run past its start-up checks: name one in QUELFIRE_CD (a test
// build writes the sample disc into build/<dir>/disc).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/frame.h"
#include "engine/heap.h"
#include "moviescene.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;

std::string TempFolder() {
  char tmpl[] = "/tmp/quelfire-bench-XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "/tmp";
}

// The display mode of a BM_Present run: 0 full screen, 1 a 320 x 240
// window, 2 a 640 x 480 window.
int gMode = 0;
void BenchModeCallback() {
  if (gMode == 0) {
    DDSetMode(1, 640, 480, 16);
  } else {
    DDSetMode(0, 320, 240, 16);
    SetGameScreenWindowSize(gMode == 2 ? 640 : 320, gMode == 2 ? 480 : 240, 1);
  }
}

void BM_Present(benchmark::State& state) {
  gMode = int(state.range(0));
  const bool frames = state.range(1) != 0;
  const std::string folder = TempFolder();
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  plat::Options o;
  o.headless = true;
  o.virtualClock = true;
  if (frames) o.framesPath = folder + "/frames.txt";
  if (!plat::Start(o)) {
    state.SkipWithError("the headless layer does not start");
    return;
  }
  std::vector<uint8_t> heap(kHeapSize + 8);
  GlobalMemoryInit(reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(heap.data()) + 7) & ~uintptr_t(7)), kHeapSize);
  nShowDevelopLogo = 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = AppWndProc;
  wc.lpszClassName = szAppName;
  RegisterClass(&wc);
  hwndApp = CreateWindowEx(WS_EX_APPWINDOW, szAppName, szAppName, kGameWindowStyle, -1024, 0, 0, 0, nullptr, nullptr,
                           nullptr, nullptr);
  pDefaultModeCallback = BenchModeCallback;
  if (!hwndApp || !ViewportOpen(0, 3000) || !lpBackBuffer) {
    state.SkipWithError("the display does not open");
  } else {
    const std::vector<uint16_t> scene = bench::ShotFrame(bench::Shot::kStillWithFigures, 0);
    std::copy(scene.begin(), scene.end(), lpPreTransBuffer1);
    std::copy(scene.begin(), scene.end(), lpPreTransBuffer2);
    const int before = plat::GetDDStats().presents;
    for (auto _ : state) {
      ProcessScreenStart();
      ProcessScreenFinish();
    }
    if (plat::GetDDStats().presents - before < int(state.iterations())) state.SkipWithError("frames were not presented");
  }
  lpDrawBuffer = nullptr;
  ViewportClose();
  if (hwndApp) DestroyWindow(hwndApp);
  hwndApp = nullptr;
  plat::Stop();
  fs::remove_all(folder);
}
BENCHMARK(BM_Present)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"window", "frames"});

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<FramePixel> frame(kFrameWidth * kFrameHeight, 0x8421);
  std::vector<uint16_t> surface(kFrameWidth * kFrameHeight);
  for (auto _ : state) {
    std::memcpy(surface.data(), frame.data(), kFrameBytes);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameMemcpy);

// The program, headless with no disc, closed by its script after `seconds`
// of clock time; false when it did not end with 0.
bool RunProgram(const std::string& folder, int seconds, bool frames) {
  const std::string script = folder + "/script";
  std::ofstream(script) << "at " << seconds * 1000 << " close\n";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("QUELFIRE_HEADLESS", "1", 1);
    setenv("QUELFIRE_SCRIPT", script.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    unsetenv("QUELFIRE_CLOCK");
    if (frames) {
      setenv("QUELFIRE_FRAMES", (folder + "/frames.txt").c_str(), 1);
    } else {
      unsetenv("QUELFIRE_FRAMES");
    }
    freopen("/dev/null", "w", stderr);
    execl(QUELFIRE_BINARY, QUELFIRE_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_IdleRun(benchmark::State& state) {
  constexpr int kSeconds = 20;
  const bool frames = state.range(0) != 0;
  const std::string folder = TempFolder();
  double wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!RunProgram(folder, kSeconds, frames)) {
      state.SkipWithError("the program did not end with 0");
      break;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (wall > 0) state.counters["x_real_time"] = double(kSeconds) * double(state.iterations()) / wall;
  fs::remove_all(folder);
}
BENCHMARK(BM_IdleRun)->Arg(0)->Arg(1)->ArgName("frames")->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
