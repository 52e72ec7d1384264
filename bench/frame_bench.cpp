// What one whole game frame costs, next to the 16.7 ms of a 60 Hz frame.
// BM_GameFrame runs the program in process on the headless layer and the
// virtual clock (the engine, the display in the mode the game starts in, the
// sound system), plays a movie of a still scene with figures walking over it
// and sound through the movie glue, and per iteration does what the game-loop
// task and the frame driver do for a movie frame: the movie player's frame
// step (hunks, sound, decode into the picture) and the stop-frame check, then
// one frame of the driver (timers and ticks, frame start, the game
// viewport's render items, rasterising, conversion through the pixel table
// and presentation). On the game viewport RID_Game draws 60 sprite objects
// of four 16 x 16 tiles (some mirrored, some scaled), and a second render
// item a full screen of text: 40 x 30 glyph frames of an 8 x 8 font drawn
// through a colour CLUT as the game's text drawing does. Waits for the movie
// timer pass on the virtual clock, so the time is the work alone. Reported:
// us_per_frame and share_of_16_7ms_pct (percent of one 60 Hz frame).
//
// BM_MissionRun plays the whole game as the program does: the bench runs
// itself again in a fresh process (so that the game's globals start clean),
// which starts the platform headless on the virtual clock as the program's
// entry does and runs the shell's message loop over a script: attract mode,
// the title's Start, mission 1 chosen, shots at the enemies of its first
// segment where the disc's scenes place them, the statistics, and a close.
// Each presented frame is charged the process CPU time spent since the one
// before (shared out when one pass presents more than one) (every thread: the window thread, the timers and the streamer's
// reader). Reported: the median, 99th percentile and worst CPU time per
// presented frame (the worst is the first, which loads the game) and the
// median's and worst's share of a 60 Hz frame, frames presented per second of wall time,
// and the run's speed as a multiple of real time (clock time played over
// wall time). The disc is QUELFIRE_CD, else the sample disc of this build.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/frame.h"
#include "display/nxn.h"
#include "display/texmem.h"
#include "display/viewport.h"
#include "engine/misc.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"
#include "framework/ob.h"
#include "framework/prefs.h"
#include "framework/render.h"
#include "framework/winmenu.h"
#include "media/background.h"
#include "media/nmp.h"
#include "media/sound.h"
#include "media/soundtask.h"
#include "moviescene.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tools/disc/figures.h"
#include "tools/disc/fts.h"
#include "tools/disc/movies.h"
#include "tools/disc/scene.h"
#include "tools/font.h"
#include "tools/nmmaudio.h"
#include "tools/nmmvideo.h"
#include "tools/nmmwriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMovieFrames = 60;  // four seconds at 15 frames a second
constexpr int kSpriteObjects = 60;
constexpr int kTextColumns = 40, kTextRows = 30, kGlyphCell = 8;
constexpr double kFrameMs = 1000.0 / 60.0;

// Texture pages and CLUTs of the bench's own pictures (the movie-frame
// sprites and the still background keep theirs).
constexpr int16_t kFontPage = 3, kSpritePage = 4;
constexpr int16_t kFontClut = 2000, kSpriteClut = 2064;

const char kGlyphs[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kGlyphCount = sizeof kGlyphs - 1;

// Frames of the bench: 36 glyphs of one tile, one sprite of four tiles.
struct FrameStore {
  alignas(8) unsigned char glyph[kGlyphCount][sizeof(NxNFrame) + sizeof(NxNTile)];
  alignas(8) unsigned char sprite[sizeof(NxNFrame) + 4 * sizeof(NxNTile)];
};
FrameStore store;
const NxNFrame* Glyph(int g) { return reinterpret_cast<const NxNFrame*>(store.glyph[g]); }
const NxNFrame* Sprite() { return reinterpret_cast<const NxNFrame*>(store.sprite); }

// The screen of text, glyph indices (-1 a space).
std::vector<int> text;

std::string TempFolder() {
  char tmpl[] = "/tmp/quelfire-bench-XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "";
}

// The probe movie of the disc: the scene with figures, 22,050 Hz sound.
bool WriteMovie(const std::string& path) {
  std::vector<tools::Picture> pictures;
  for (int k = 0; k < kMovieFrames; ++k) pictures.push_back(bench::ShotFrame(bench::Shot::kStillWithFigures, k));
  const std::vector<tools::Bytes> bodies = tools::NmcEncodeFrames(pictures, 40, 30);
  if (bodies.size() != size_t(kMovieFrames)) return false;
  tools::NmmMovie movie;
  for (int k = 0; k < kMovieFrames; ++k) {
    tools::NmmFrame frame;
    frame.hasAudio = true;
    std::vector<int16_t> samples(22050 / 15);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i * 97 + size_t(k) * 13) % 2000 - 1000);
    frame.audio = tools::EncodePcm16(samples);
    frame.body = bodies[size_t(k)];
    tools::NmmAddFrame(&movie, frame);
  }
  return tools::WriteNmmFile(path, movie);
}

Clut* MakeClut(int16_t id) {
  Clut* clut = AllocateClut(16, id);
  if (clut == nullptr) return nullptr;
  if (!AddClut(ClutIDTable, ClutPointerTable, clut)) {
    FreeClut(clut);
    return nullptr;
  }
  return clut;
}

// The font into page kFontPage (glyph g at column 8 (g % 32), row 8 (g / 32),
// ink texel 1) and the sprite, a ball of colours 1..15 with see-through
// corners, into page kSpritePage; their CLUTs and frames.
bool MakePictures() {
  uint8_t* font = bitmap + kFontPage * kTexturePageBytes;
  uint8_t* sprite = bitmap + kSpritePage * kTexturePageBytes;
  Clut* fontClut = MakeClut(kFontClut);
  Clut* spriteClut = MakeClut(kSpriteClut);
  if (fontClut == nullptr || spriteClut == nullptr) return false;
  fontClut->colour[1] = 0x7FFF;
  for (int i = 1; i < 16; ++i) spriteClut->colour[i] = FramePixel(0x0842 * i / 2 + i);
  for (int g = 0; g < kGlyphCount; ++g) {
    const int u = (g % 32) * kGlyphCell, v = (g / 32) * kGlyphCell;
    for (int row = 0; row < kGlyphCell; ++row)
      for (int col = 0; col < kGlyphCell; ++col)
        font[(v + row) * kTexturePageSide + u + col] = tools::GlyphInk(kGlyphs[g], col, row) ? 1 : 0;
    auto* f = reinterpret_cast<NxNFrame*>(store.glyph[g]);
    f->count = 1;
    f->x1 = f->y1 = kGlyphCell;
    f->tile[0] = NxNTile{0, 0, kGlyphCell, kGlyphCell, uint8_t(u), uint8_t(v), kFontClut, kFontPage, NXN_RELOCATED, 0};
  }
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
      sprite[y * kTexturePageSide + x] = d2 < 256 ? uint8_t(1 + d2 * 15 / 256) : 0;
    }
  auto* f = reinterpret_cast<NxNFrame*>(store.sprite);
  f->count = 4;
  f->x1 = f->y1 = 32;
  for (int t = 0; t < 4; ++t) {
    const int16_t tx = int16_t(16 * (t % 2)), ty = int16_t(16 * (t / 2));
    f->tile[t] = NxNTile{tx,          ty,          int16_t(tx + 16), int16_t(ty + 16), uint8_t(tx),
                         uint8_t(ty), kSpriteClut, kSpritePage,      NXN_RELOCATED,    0};
  }
  return true;
}

// 60 objects over the screen: every third mirrored, every fifth scaled to
// three quarters.
bool MakeObjects() {
  ob_mem_init();
  for (int i = 0; i < kSpriteObjects; ++i) {
    Ob* ob = ob_add(i % 5 == 4 ? OB_SCALED : OB_PLAIN);
    if (ob == nullptr) return false;
    const int16_t flags = i % 3 == 1 ? OB_MIRROR : 0;
    const ObDef def{int16_t(16 + (i % 10) * 30), int16_t(20 + (i / 10) * 38), 32, 32, 16, 16, Sprite(), 0, flags};
    ob_init(ob, &def);
    if (i % 5 == 4) {
      ob_set_hscale(ob, 24);
      ob_set_vscale(ob, 24);
    }
    ob_set_priority(ob, int16_t(i));
  }
  return true;
}

// The screen of text, in yellow as the game's colour code draws it.
void RID_Text(Viewport* vp, RID*) {
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextColumns; ++c) {
      const int g = text[size_t(r * kTextColumns + c)];
      if (g >= 0)
        PlotNxNSprFrameCLUT(vp, Glyph(g), int16_t(c * kGlyphCell), int16_t(r * kGlyphCell), 0, 0, YELLOW_CLUT);
    }
}

void MakeText() {
  const std::string line = "PLAYER 1 SCORE 0012450 HITS 37 MISSION 2 ";
  text.clear();
  for (int i = 0; i < kTextColumns * kTextRows; ++i) {
    const char ch = line[size_t(i) % line.size()];
    const char* at = std::strchr(kGlyphs, ch);
    text.push_back(ch != ' ' && at != nullptr ? int(at - kGlyphs) : -1);
  }
}

BOOL MovieDone(void) { return bMovieDonePlaying != 0; }

// The program as its entry and start-up chain leave it for a mission, with
// the bench's viewport items; false with `why` set when a part will not
// start.
bool StartProgram(const std::string& folder, const char** why) {
  fs::create_directories(folder + "/prog");
  fs::create_directories(folder + "/cd/QUELFIRE/MOVIES");
  if (!WriteMovie(folder + "/cd/QUELFIRE/MOVIES/1M1S.NMM")) return *why = "the movie cannot be written", false;
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  plat::Options o;
  o.headless = true;
  o.virtualClock = true;
  if (!plat::Start(o)) return *why = "the headless layer does not start", false;
  plat::SetDriveMap(folder + "/prog", {folder + "/cd"});
  pNMPIsMoviePlaying = NMPIsMoviePlaying;
  pNMPIsPaused = NMPIsPaused;
  pNMPMerge = NMPMerge;
  pMovieDonePlaying = MovieDone;
  pDefaultModeCallback = DefaultModeCallback;
  pGetRegEntry = GetRegEntry;
  int code = 0;
  if (!AppStartUp(plat::InstanceOf(&AppResources), &code) || !lpBackBuffer || bitmap == nullptr)
    return *why = "the program does not start", false;
  SoundFormat format{SOUNDFORMAT_16BIT | SOUNDFORMAT_STEREO, 22050, 8};
  if (!Sound_StartSoundSystem(&format)) return *why = "the sound system does not start", false;
  InitCreatureCluts();
  MoviePlayerInit();
  if (!MakePictures() || !MakeObjects()) return *why = "the pictures cannot be made", false;
  MakeText();

  RECT rect;
  KESetRect(&rect, 0, 0, 320, 240);
  Viewport* vp = CreateViewport(16, &rect, 256, 0, 0);
  if (vp == nullptr) return *why = "no viewport", false;
  SetViewportBackColour(vp, VPColour{31, 125, 31}, VIEWPORT_FILL_TRANSPARENT);
  SetViewportFade(vp, 255, 0);
  if (!CreateRID(vp, 0, RID_Game, 0) || !CreateRID(vp, 1, RID_Text, 0)) return *why = "no render items", false;
  return true;
}

// The program is started once per process, at the first run of the
// benchmark, and stopped at exit.
std::string programFolder;
const char* programFailure = nullptr;

void StopProgram(void) {
  if (_SysMem) klSYSTEM_Deinit();
  if (plat::IsStarted()) plat::Stop();
  plat::ResetDriveMap();
  std::error_code ignored;
  if (!programFolder.empty()) fs::remove_all(programFolder, ignored);
}

bool ProgramRunning(void) {
  static const bool running = [] {
    programFolder = TempFolder();
    if (programFolder.empty()) {
      programFailure = "no temporary folder";
      return false;
    }
    std::atexit(StopProgram);
    return StartProgram(programFolder, &programFailure);
  }();
  return running;
}

void BM_GameFrame(benchmark::State& state) {
  if (!ProgramRunning()) {
    state.SkipWithError(programFailure);
    return;
  }
  const int before = plat::GetDDStats().presents;
  int restarts = 0;
  double work = 0;
  for (auto _ : state) {
    if (bMovieDonePlaying) {
      state.PauseTiming();
      StartMovie(&m1s1Movie, 0, 0, 0);
      ++restarts;
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    if (NMPIsMoviePlaying()) NMPNextFrame();
    MoviePlayer();
    klSYSTEM_GameLoop();
    work += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const int presented = plat::GetDDStats().presents - before;
  if (presented < int(state.iterations()) - restarts) state.SkipWithError("frames were not presented");
  const double us = work * 1e6 / double(state.iterations());
  state.counters["us_per_frame"] = us;
  state.counters["share_of_16_7ms_pct"] = us / (kFrameMs * 1000.0) * 100.0;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ------------------------------------------------------- the whole mission

constexpr const char* kMissionChildVar = "QUELFIRE_BENCH_MISSION_OUT";
constexpr int kCloseMs = 215000;  // after mission 1's first segment and its statistics
// Clock time of mission 1's frame 0 when the start below is played.
constexpr int kFrame0Ms = 8634;

std::string At(int ms, const std::string& event) { return "at " + std::to_string(ms) + " " + event + "\n"; }

// The start (a shot in attract mode, the title's Start, mission 1 at the
// lower left of mission select), shots at every gunman and drone of the
// first segment soon after it shows, each followed by a reload, and the
// close.
std::string MissionScript() {
  std::string s = At(100, "mouse 160 120") + At(5000, "button left down") + At(5040, "button left up") +
                  At(6000, "mouse 165 155") + At(6500, "button left down") + At(6540, "button left up") +
                  At(7500, "mouse 80 180");
  for (int ms : {8000, 8500, 9000}) s += At(ms, "button left down") + At(ms + 40, "button left up");
  const disc::Scene scene = disc::SceneOf(*disc::FindMovie("1M1S.NMM"));
  const disc::FtsSegment& seg = disc::kFtsSegments[0];
  std::vector<std::pair<int, std::string>> shots;
  int free = 90;  // the opening frames, where the guns are not read
  for (const disc::Figure& f : scene.figures) {
    if (f.type != disc::kGunmanType && f.type != disc::kDroneType) continue;
    const int frame = std::max(f.firstFrame + 3, free);
    disc::Placement p;
    if (frame > seg.lastFrame || frame + 2 > f.lastFrame || !disc::PlaceFigure(scene, f, frame, &p)) continue;
    const int t = kFrame0Ms + frame * 1000 / 15;
    const int x = std::clamp(p.x + p.w / 2, 2, disc::kMovieWidth - 3);
    const int y = std::clamp(p.y + p.h / 2, 2, disc::kMovieHeight - 3);
    s += At(t - 20, "mouse " + std::to_string(x) + " " + std::to_string(y));
    s += At(t, "button left down") + At(t + 40, "button left up");
    s += At(t + 100, "button right down") + At(t + 140, "button right up");
    free = frame + 4;
  }
  return s + At(kCloseMs, "close");
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The child: the program's entry with the CPU time of every presented frame
// measured; writes "frames median_us p99_us worst_us wall_s" to `out`.
int MissionChild(const char* out) {
  plat::Options o = plat::OptionsFromEnvironment();
  if (!plat::Start(o)) return 1;
  pNMPIsMoviePlaying = NMPIsMoviePlaying;
  pNMPIsPaused = NMPIsPaused;
  pNMPMerge = NMPMerge;
  pMovieDonePlaying = MovieDone;
  pDefaultModeCallback = DefaultModeCallback;
  pGetRegEntry = GetRegEntry;
  std::vector<double> perFrame;
  perFrame.reserve(size_t(kCloseMs) * 60 / 1000 + 1000);
  const auto wall0 = std::chrono::steady_clock::now();
  int code = 0;
  if (!AppStartUp(plat::InstanceOf(&AppResources), &code)) return 1;
  int presents = plat::GetDDStats().presents;
  double last = ProcessCpuSeconds();
  while (MessageLoopPass() && bAppRunning) {
    const int now = plat::GetDDStats().presents;
    if (now == presents) continue;
    const double cpu = ProcessCpuSeconds();
    perFrame.push_back((cpu - last) / double(now - presents));
    for (int extra = presents + 1; extra < now; ++extra) perFrame.push_back(perFrame.back());
    presents = now;
    last = cpu;
  }
  klSYSTEM_Deinit();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  plat::Stop();
  if (perFrame.empty()) return 1;
  std::vector<double> sorted = perFrame;
  std::sort(sorted.begin(), sorted.end());
  std::ofstream(out) << sorted.size() << " " << sorted[sorted.size() / 2] * 1e6 << " "
                     << sorted[sorted.size() * 99 / 100] * 1e6 << " " << sorted.back() * 1e6 << " " << wall << "\n";
  return 0;
}

std::string DiscFolder() {
  if (const char* cd = std::getenv("QUELFIRE_CD")) return cd;
#ifdef QUELFIRE_BENCH_DISC
  return QUELFIRE_BENCH_DISC;
#else
  return "";
#endif
}

void BM_MissionRun(benchmark::State& state) {
  const std::string disc = DiscFolder();
  if (disc.empty() || !fs::exists(disc + "/QUELFIRE/MOVIES/1M1S.NMM")) {
    state.SkipWithError("no disc: name one in QUELFIRE_CD");
    return;
  }
  const std::string folder = TempFolder();
  std::ofstream(folder + "/script") << MissionScript();
  double frames = 0, median = 0, p99 = 0, worst = 0, wall = 0;
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("QUELFIRE_HEADLESS", "1", 1);
      unsetenv("QUELFIRE_CLOCK");
      unsetenv("QUELFIRE_FRAMES");
      unsetenv("QUELFIRE_STATELOG");
      setenv("QUELFIRE_CD", disc.c_str(), 1);
      setenv("QUELFIRE_SCRIPT", (folder + "/script").c_str(), 1);
      setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
      setenv(kMissionChildVar, (folder + "/result").c_str(), 1);
      if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
      execl("/proc/self/exe", "frame_bench", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the mission run failed");
      break;
    }
    std::ifstream in(folder + "/result");
    double f = 0, m = 0, q = 0, w = 0, s = 0;
    if (!(in >> f >> m >> q >> w >> s)) {
      state.SkipWithError("the mission run reported nothing");
      break;
    }
    frames += f;
    median = std::max(median, m);
    p99 = std::max(p99, q);
    worst = std::max(worst, w);
    wall += s;
  }
  fs::remove_all(folder);
  if (wall <= 0) return;
  state.counters["frames"] = frames / double(state.iterations());
  state.counters["median_us_per_frame"] = median;
  state.counters["p99_us_per_frame"] = p99;
  state.counters["worst_us_per_frame"] = worst;
  state.counters["median_share_of_16_7ms_pct"] = median / (kFrameMs * 1000.0) * 100.0;
  state.counters["worst_share_of_16_7ms_pct"] = worst / (kFrameMs * 1000.0) * 100.0;
  state.counters["frames_per_wall_s"] = frames / wall;
  state.counters["x_real_time"] = double(kCloseMs) / 1000.0 * double(state.iterations()) / wall;
}
BENCHMARK(BM_MissionRun)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (const char* out = std::getenv(kMissionChildVar)) return MissionChild(out);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
