// Attract mode: a whole pass of the sequence from the start-up to row 2
// again (pictures, movies, demonstrations, score pages, the doors between
// them and what each door closes over), the rows' durations, movies and door
// halves that last until their movie is done, a key or Escape leaving it and
// the sequence going on afterwards, the way back after a game, the
// advisory's languages, the credits row and the exit to a new game; the
// sample disc's attract pictures as the game reads them; and the whole
// program running attract mode on the sample disc.
//
// The in-process suites run the whole game library on the real movie glue
// over a disc without movies: a started movie is done at once, unless a test
// holds it (Playing). Every picture of the attract table is there, marked:
// a texture picture by its first texel, a full-screen picture by its first
// pixel, so that the log of a step tells which was loaded.
#include "game/attract.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bank_fixture.h"
#include "keys_fixture.h"
#include "display/texmem.h"
#include "display/vmc.h"
#include "engine/heap.h"
#include "engine/scan.h"
#include "engine/task.h"
#include "framework/aud.h"
#include "framework/coin.h"
#include "framework/gameloop.h"
#include "framework/movieglue.h"
#include "framework/options.h"
#include "framework/plotfn.h"
#include "framework/render.h"
#include "game/credits.h"
#include "game/doors.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/hiscore.h"
#include "game/money.h"
#include "game/player.h"
#include "game/tables.h"
#include "game/targets.h"
#include "media/background.h"
#include "media/soundtask.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"
#include "tools/frmwriter.h"
#include "tools/ftswriter.h"

namespace {

using gametest::Keys;
using gametest::NoKeys;

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

constexpr int kEscape = 27;
constexpr int kSpace = 0x20;

// ------------------------------------------------------- the recordings

// Sounds asked of the sound task in the current step: "sound N" for a play,
// "stop" for a loop stopped.
std::vector<std::string> sounds;
int nextChannel = 0;

int RecordingSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t) {
  if (msg == SOUND_PLAY) {
    sounds.push_back("sound " + std::to_string(int(p1 & 0xFF)));
    return nextChannel++;
  }
  if (msg == SOUND_STOP) sounds.push_back("stop");
  return 0;
}

const char* const kStills[] = {"LEGAL2", "ZANLOGO", "VELMORA", "KORA", "ADVISORY", "S_ADVISE", "F_ADVISE", "I_ADVISE"};
const char* const kFirstFrames[] = {"LEGAL2",   "TITL", "ZANLOGO", "VELMORA", "KORA", "1M1S",
                                    "SHOO",     "2M1S", "POWR",    "3M1S",    "BONS", "ADVISORY",
                                    "S_ADVISE", "F_ADVISE", "I_ADVISE", "HS1"};

constexpr uint8_t kNoTexel = 0xEE;
constexpr FramePixel kNoPixel = 0x7EEE;
constexpr uint32_t kNoStop = 0xDEAD;
constexpr int kNoMovieNum = -7;
constexpr int kArmProbe = 3691;  // dead once movie 0's targets are armed

uint8_t& FirstTexel() { return bitmap[24 * kTexturePageBytes]; }
FramePixel& FirstPixel() { return BackgroundImage[kBackgroundPixels]; }

class Attract : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    TResourceInit(kResourcePoolSize);
    gametest::WriteGfxBank(folder());
    gametest::WriteRoomBank(folder());
    gametest::WriteCreditBank(folder());
    fs::create_directories(folder() + "/QUELFIRE/MOVIES");
    ASSERT_TRUE(tools::WriteBytes(folder() + "/QUELFIRE/MOVIES/FTS.DAT", tools::WriteFtsTables({})));
    const std::string gfx = folder() + "/QUELFIRE/ART/GFX/";
    for (size_t i = 0; i < std::size(kStills); ++i) {
      ASSERT_TRUE(tools::WriteVmcFile(gfx + kStills[i] + ".VMC",
                                      tools::VmcBlocksFromTexels(1024, 256, 2, 1, tools::Bytes(2, uint8_t(i + 1)))));
      ASSERT_TRUE(tools::WriteVmpFile(gfx + kStills[i] + ".VMP", {}));
    }
    for (size_t i = 0; i < std::size(kFirstFrames); ++i)
      ASSERT_TRUE(tools::WriteFrmFile(gfx + kFirstFrames[i] + ".FRM", {uint16_t(0x1000 + i)}));

    soundTask_ = ITask{};
    soundTask_.procedure = RecordingSoundTask;
    _SOUND_SoundTask = &soundTask_;
    aud_init(0);

    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    GameOptions.language = language_;
    NoKeys();
    VBLcounter = 5000;
    MoviePlayerInit();
    GameInit();
    ResetNumberOfCoins();
    sounds.clear();
  }
  void TearDown() override {
    StopMovie(0);
    _SOUND_SoundTask = nullptr;
    plat::TakeShownBoxes();
    TResourceClose();
    BankTest::TearDown();
  }

  // One game step a VBL after the last (`first`: the batch's first, which
  // takes input), and what it did: the picture grabbed, the movie started
  // (its frames and the background shown through it), the demonstration's
  // movie number, movie 0's targets armed, the pictures loaded, the score
  // page put up, the sounds; "" when nothing.
  std::string Step(bool first = true) {
    MovieStopFrame = kNoStop;
    GrabFrame = 0;
    MovieNum = kNoMovieNum;
    Shootable[kArmProbe].state = SHOOTABLE_ALIVE;
    FirstTexel() = kNoTexel;
    FirstPixel() = kNoPixel;
    const int page = ShowHighScoreScreen;
    sounds.clear();

    ++VBLcounter;
    DeltaVBL = 1;
    bInputValid = first ? 1 : 0;
    GameMain();
    bInputValid = 0;

    std::vector<std::string> t;
    if (GrabFrame == 1) t.push_back("grab");
    if (MovieStopFrame != kNoStop)
      t.push_back("movie " + std::to_string(CurFrameDisplayed) + "-" + std::to_string(MovieStopFrame) + " bg" +
                  std::to_string(nTransparentMovie));
    if (MovieNum != kNoMovieNum) t.push_back("demo " + std::to_string(MovieNum));
    if (Shootable[kArmProbe].state == SHOOTABLE_DEAD) t.push_back("rearm 0");
    if (FirstTexel() != kNoTexel) t.push_back(std::string("vram ") + Name(kStills, FirstTexel() - 1));
    if (FirstPixel() != kNoPixel) t.push_back(std::string("frm ") + Name(kFirstFrames, FirstPixel() - 0x1000));
    if (ShowHighScoreScreen != page && ShowHighScoreScreen != 0) t.push_back("page " + std::to_string(ShowHighScoreScreen));
    t.insert(t.end(), sounds.begin(), sounds.end());
    std::string line;
    for (const std::string& s : t) line += (line.empty() ? "" : ", ") + s;
    return line;
  }
  template <size_t N>
  static const char* Name(const char* const (&names)[N], int i) {
    return i >= 0 && size_t(i) < N ? names[i] : "?";
  }

  // Steps until `last` is logged (at most `limit` steps); the lines that
  // were not empty, and the VBL of each.
  Log Walk(const std::string& last, std::vector<uint32_t>* at = nullptr, int limit = 10000) {
    Log log;
    for (int i = 0; i < limit; ++i) {
      const std::string line = Step();
      if (line.empty()) continue;
      log.push_back(line);
      if (at != nullptr) at->push_back(VBLcounter);
      if (line == last) break;
    }
    return log;
  }

  // The movie just started plays on until MovieEnds.
  static void Playing() { bMovieDonePlaying = 0; }
  static void MovieEnds() { bMovieDonePlaying = 1; }


  int language_ = 0;
  ITask soundTask_{};
};

// ----------------------------------------------------------- the sequence

TEST_F(Attract, OnePassRunsEveryRowFromTheLegalNoticeBackToIt) {
  ASSERT_EQ(GameState, GS_ATTRACT);
  std::vector<uint32_t> at;
  ASSERT_EQ(Walk("vram LEGAL2, sound 65", &at), (Log{"vram LEGAL2, sound 65"}));
  const Log rest = Walk("vram LEGAL2, sound 65", &at);
  // The doors follow the cycle 1, 2, 3, 4, 5, 0, ...: rows 0, 4 and 5 of the
  // door table have first halves to frame 14, the others to 29. Each first
  // half opens over the picture grabbed into picture 0; the second closes
  // over picture 1, holding the next row's first frame.
  const Log want = {
      "grab, movie 0-29 bg1, stop",  // the legal notice's music ends; door 1
      "movie 30-44 bg2, frm TITL, sound 40",
      "movie 0-119 bg0",  // the title movie
      "grab, movie 0-29 bg1",  // door 2
      "movie 30-44 bg2, frm ZANLOGO, sound 40",
      "vram ZANLOGO, sound 63",  // three logos without doors
      "stop",
      "vram VELMORA, sound 64",
      "stop",
      "vram KORA, sound 65",
      "grab, movie 0-29 bg1, stop",  // door 3
      "movie 30-44 bg2, frm 1M1S, sound 40",
      "movie 0-300 bg0, demo 0, rearm 0",  // mission 1's demonstration
      "grab, movie 0-14 bg1",  // door 4
      "movie 15-44 bg2, frm SHOO, sound 40",
      "movie 0-292 bg0, sound 64",
      "grab, movie 0-14 bg1, stop",  // door 5
      "movie 15-44 bg2, frm 2M1S, sound 40",
      "movie 0-300 bg0, demo 4",  // mission 2's
      "grab, movie 0-14 bg1",  // door 0
      "movie 15-44 bg2, frm POWR, sound 40",
      "movie 0-110 bg0, sound 63",
      "grab, movie 0-29 bg1, stop",  // door 1
      "movie 30-44 bg2, frm 3M1S, sound 40",
      "movie 0-300 bg0, demo 7",  // mission 3's
      "grab, movie 0-29 bg1",
      "movie 30-44 bg2, frm BONS, sound 40",
      "movie 0-72 bg0, sound 63",
      "grab, movie 0-29 bg1, stop",
      "movie 30-44 bg2, frm 1M1S, sound 40",
      "movie 0-300 bg0, demo 0, rearm 0",
      "grab, movie 0-14 bg1",
      "movie 15-44 bg2, frm ADVISORY, sound 40",
      "vram ADVISORY, sound 65",
      "grab, movie 0-14 bg1, stop",
      "movie 15-44 bg2, frm 2M1S, sound 40",
      "movie 0-300 bg0, demo 4",
      "grab, movie 0-14 bg1",
      "movie 15-44 bg2, frm HS1, sound 40",
      "page 1, sound 63",  // three score pages without doors
      "stop",
      "page 2, sound 64",
      "stop",
      "page 3, sound 65",
      "grab, movie 0-29 bg1, stop",
      "movie 30-44 bg2, frm 3M1S, sound 40",
      "movie 0-300 bg0, demo 7",
      "grab, movie 0-29 bg1, rearm 0",  // past row 19: row 2 again, movie 0 armed
      "movie 30-44 bg2, frm LEGAL2, sound 40",
      "vram LEGAL2, sound 65",
  };
  EXPECT_EQ(rest, want);

  // A picture lasts its duration and one VBL more (300: 301 VBLs), a score
  // page the same (480: 481).
  ASSERT_EQ(at.size(), 1 + want.size());
  EXPECT_EQ(at[1] - at[0], 301u);
  EXPECT_EQ(at[7] - at[6], 301u);
  EXPECT_EQ(at[41] - at[40], 481u);
  EXPECT_EQ(at[43] - at[42], 481u);
}

TEST_F(Attract, MoviesAndDoorHalvesLastUntilTheirMovieIsDone) {
  ASSERT_EQ(Walk("movie 30-44 bg2, frm TITL, sound 40"), (Log{"vram LEGAL2, sound 65", "grab, movie 0-29 bg1, stop",
                                                                 "movie 30-44 bg2, frm TITL, sound 40"}));
  // The door's second half plays.
  Playing();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Step(), "");
  MovieEnds();
  EXPECT_EQ(Step(), "");
  // The title movie.
  EXPECT_EQ(Step(), "movie 0-119 bg0");
  Playing();
  for (int i = 0; i < 200; ++i) EXPECT_EQ(Step(), "");
  MovieEnds();
  EXPECT_EQ(Step(), "grab, movie 0-29 bg1");
  // The first half of the door.
  Playing();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Step(), "");
  MovieEnds();
  EXPECT_EQ(Step(), "movie 30-44 bg2, frm ZANLOGO, sound 40");
  EXPECT_EQ(AttractIndex, 4);
}

TEST_F(Attract, AKeyOrEscapeLeavesItAndTheSequenceGoesOnAfterwards) {
  EXPECT_EQ(Step(), "vram LEGAL2, sound 65");
  EXPECT_EQ(bDrawBackground, 1);
  struct Case {
    int key;
    bool first;  // the first step of its batch
    int state;
  };
  const Case cases[] = {
      {kSpace, false, GS_ATTRACT},  // input counts only in the first step
      {kEscape, false, GS_ATTRACT},
      {kSpace, true, GS_TITLE_START},
      {kEscape, true, GS_QUERY_EXIT_START},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " first " << c.first);
    GameState = GS_ATTRACT;
    StateIndex = 0;
    Keys({c.key});
    Step(c.first);
    NoKeys();
    EXPECT_EQ(GameState, c.state);
    // Leaving keeps the place in the sequence.
    EXPECT_EQ(AttractIndex, 2);
    EXPECT_EQ(AttractState, ATTRACT_SHOWING);
  }
  EXPECT_EQ(TopOfStateStack(), GS_ATTRACT);  // the exit query goes back to it

  // Back from the title, whose start stopped the movie and cleared the
  // picture's start: the picture ends at once and the sequence goes on.
  StateIndex = 0;
  GameState = GS_ATTRACT;
  StopMovie(0);
  AttractVBL = 0;
  EXPECT_EQ(Step(), "grab, movie 0-29 bg1, stop");
  EXPECT_EQ(Step(), "movie 30-44 bg2, frm TITL, sound 40");
}

// ------------------------------------------------------ after a game

TEST_F(Attract, AfterAGameItResumesWithTheScorePagesAndRefillsTheCoins) {
  // A game that has ended: coins spent, a mission done, a door still marked
  // as leading out of a mission.
  GameOptions.coins[0] = 4;
  GameOptions.coins[1] = 2;
  NumberOfCoins[0] = NumberOfCoins[1] = 0;
  player[0].hasPlayed = 1;
  player[0].score = 12345;
  start_hit[0] = 1;
  Mission1Complete = Mission2Complete = 1;
  GameOver = 1;
  bDrawBackground = 1;
  bBlitCreditScreens = 1;
  bStartDoorSection = 1;
  GameState = GS_HIGH_SCORE;
  AttractIndex = 9;
  AttractState = ATTRACT_SHOWING;

  JumpIntoAttract();
  EXPECT_EQ(GameState, GS_ATTRACT);
  EXPECT_EQ(AttractIndex, 16);
  EXPECT_EQ(AttractState, ATTRACT_START);
  EXPECT_EQ(NumberOfCoins[0], 4);
  EXPECT_EQ(NumberOfCoins[1], 2);
  EXPECT_EQ(player[0].hasPlayed, 0);
  EXPECT_EQ(player[0].score, 0);
  EXPECT_EQ(start_hit[0], 0);
  EXPECT_EQ(Mission1Complete + Mission2Complete, 0);
  EXPECT_EQ(GameOver, 0);
  EXPECT_EQ(bDrawBackground, 0);
  EXPECT_EQ(bBlitCreditScreens, 0);

  // The score pages come first, without a door (so no HS1.FRM), and the
  // door after them closes over the next row's first frame (picture 1).
  EXPECT_EQ(Walk("movie 30-44 bg2, frm 3M1S, sound 40"),
            (Log{"page 1, sound 63", "stop", "page 2, sound 64", "stop", "page 3, sound 65",
                 "grab, movie 0-29 bg1, stop", "movie 30-44 bg2, frm 3M1S, sound 40"}));
}

TEST_F(Attract, ADoorOutOfAMissionClosesOverTheGrabbedPicture) {
  // The doors' own rule, read by the attract doors too: while the flag is
  // set the second half shows picture 0.
  Walk("grab, movie 0-29 bg1, stop");
  bStartDoorSection = 1;
  EXPECT_EQ(Step(), "movie 30-44 bg1, frm TITL, sound 40");
}

class AttractLanguage : public Attract, public ::testing::WithParamInterface<std::pair<int, const char*>> {
 protected:
  void SetUp() override {
    language_ = GetParam().first;
    Attract::SetUp();
  }
};

TEST_P(AttractLanguage, TheAdvisoryRowShowsTheLanguagesPictures) {
  const std::string name = GetParam().second;
  const AttractEntry& row = attract_tab[14];
  EXPECT_EQ(std::string(row.source.picture), "E:\\QUELFIRE\\ART\\GFX\\" + name);
  EXPECT_EQ(std::string(row.firstFrame).substr(1), ":\\QUELFIRE\\ART\\GFX\\" + name + ".FRM");
  // The other rows keep theirs.
  EXPECT_EQ(std::string(attract_tab[2].source.picture), "E:\\QUELFIRE\\ART\\GFX\\LEGAL2");

  AttractIndex = 13;
  AttractState = ATTRACT_START;
  EXPECT_EQ(Walk("vram " + name + ", sound 65"),
            (Log{"movie 0-300 bg0, demo 0, rearm 0", "grab, movie 0-29 bg1",
                 "movie 30-44 bg2, frm " + name + ", sound 40", "vram " + name + ", sound 65"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, AttractLanguage,
                         ::testing::Values(std::pair{0, "ADVISORY"}, std::pair{1, "ADVISORY"},
                                           std::pair{2, "ADVISORY"}, std::pair{5, "ADVISORY"},
                                           std::pair{3, "S_ADVISE"}, std::pair{4, "F_ADVISE"},
                                           std::pair{6, "I_ADVISE"}));

// ---------------------------------------------- rows nothing plays now

TEST_F(Attract, ACreditsRowShowsThePagesUntilAllAreShown) {
  AttractIndex = 1;
  AttractState = ATTRACT_START;
  EXPECT_EQ(Step(), "");  // nothing starts before the row shows
  EXPECT_EQ(Step(), "sound 63");
  EXPECT_NE(rbhCredit, nullptr);
  EXPECT_EQ(bBlitCreditScreens, 1);
  EXPECT_NE(CreditsState, 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Step(), "");
  CreditsState = -1;  // the last page has scrolled through
  EXPECT_EQ(Step(), "grab, movie 0-29 bg1, stop");
  EXPECT_EQ(rbhCredit, nullptr);
  EXPECT_EQ(CreditsState, 0);
  EXPECT_EQ(bBlitCreditScreens, 0);
  EXPECT_EQ(AttractIndex, 2);
}

TEST_F(Attract, ExitAttractLeavesForMissionSelect) {
  LoadCreditGFX();
  CreditsState = 3;
  ContinueState = 1;
  ExitAttract();
  EXPECT_EQ(GameState, GS_MISSION_SELECT_START);
  EXPECT_EQ(rbhCredit, nullptr);
  EXPECT_EQ(CreditsState, 0);
  EXPECT_EQ(ContinueState, 0);
  EXPECT_EQ(bMovieDonePlaying, 1);
}

// --------------------------------------------------- the sample disc

// The disc's own pictures as the game reads them.
class AttractDisc : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    plat::SetDriveMap(folder(), {QUELFIRE_DISC});
    CDInit();
  }
};

TEST_F(AttractDisc, EachStillIsItsFullScreenPictureAndEveryFirstFrameIsThere) {
  const std::string gfx = std::string(QUELFIRE_DISC) + "/QUELFIRE/ART/GFX/";
  std::set<std::vector<FramePixel>> seen;
  for (const char* name : kStills) {
    SCOPED_TRACE(name);
    std::fill(BackgroundImage + kBackgroundPixels, BackgroundImage + 2 * kBackgroundPixels, kNoPixel);
    char frm[128];
    std::snprintf(frm, sizeof frm, "E:\\QUELFIRE\\ART\\GFX\\%s.FRM", name);
    LoadFirstFrame(frm);
    const std::vector<FramePixel> full(BackgroundImage + kBackgroundPixels, BackgroundImage + 2 * kBackgroundPixels);

    // The texture picture drawn behind everything, as the attract row shows
    // it, is the same picture pixel for pixel.
    CDReadVRAM((std::string("E:\\QUELFIRE\\ART\\GFX\\") + name).c_str());
    bDrawBackground = 1;
    bMovieDonePlaying = 1;
    draw_background(&vp_);
    Render();
    EXPECT_EQ(picture_, full);
    EXPECT_TRUE(seen.insert(full).second) << "the same picture as another";
    EXPECT_TRUE(plat::TakeShownBoxes().empty());
  }
  for (const char* name : kFirstFrames) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs::file_size(gfx + name + ".FRM"), 153600u);
  }
}

// ------------------------------------------------ the whole program

// A PNG's pixels as RGB triples; empty when it cannot be read or is not a
// whole 320 x 240 picture.
std::vector<uint8_t> ReadPng(const std::string& path) {
  test::Picture p = test::ReadPng(path);
  if (p.width != 320 || p.height != 240) return {};
  return std::move(p.rgb);
}

// Whether a shown picture is a disc's full-screen picture of frame pixels:
// nearly every pixel within a few steps of its colour.
bool Shows(const std::vector<uint8_t>& rgb, const std::string& frmPath) {
  std::ifstream in(frmPath, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (rgb.size() != 3 * tools::kFrmPixels || bytes.size() != 2 * tools::kFrmPixels) return false;
  size_t near = 0;
  for (size_t i = 0; i < tools::kFrmPixels; ++i) {
    const unsigned p = uint8_t(bytes[2 * i]) | unsigned(uint8_t(bytes[2 * i + 1])) << 8;
    const int want[3] = {int(p & 31) * 255 / 31, int(p >> 5 & 31) * 255 / 31, int(p >> 10 & 31) * 255 / 31};
    bool ok = true;
    for (int c = 0; c < 3; ++c) ok = ok && std::abs(int(rgb[3 * i + size_t(c)]) - want[c]) <= 12;
    near += ok;
  }
  // (Room for what may be drawn over a picture, such as credit counts.)
  return near >= tools::kFrmPixels * 9 / 10;
}

class AttractProgram : public test::ProgramTest {
 protected:
  AttractProgram() : ProgramTest("attract") {}
  // Runs the program headless on the disc in a fresh settings folder; its
  // exit status, or -1 when it had to be stopped.
  int Run(const std::string& script, const std::string& name, int seconds) {
    return RunProgram(script, {name + ".script", name + ".frames", name + ".err", "config-" + name}, seconds);
  }
};

TEST_F(AttractProgram, ShowsTheSequencesPicturesAndMoviesTheSameWayEveryRun) {
  // A picture every second for 45 seconds: the legal notice, a door, the
  // title movie, a door and the three logos.
  constexpr int kShots = 45;
  std::string script;
  for (int s = 1; s <= kShots; ++s)
    script += "at " + std::to_string(1000 * s) + " png " + dir_ + "/shot" + std::to_string(s) + ".png\n";
  script += "at 46000 close\n";
  ASSERT_EQ(Run(script, "run1", 100), 0);
  const std::string frames = Read("run1.frames");
  std::vector<std::vector<uint8_t>> shots;
  for (int s = 1; s <= kShots; ++s) shots.push_back(ReadPng(dir_ + "/shot" + std::to_string(s) + ".png"));
  ASSERT_EQ(Run(script, "run2", 100), 0);
  EXPECT_EQ(Read("run2.frames"), frames);
  // Nothing missing was reported.
  EXPECT_EQ(Read("run1.err"), "");

  // The stills in their order, each held for seconds: the first and last
  // shot that shows each.
  const std::string gfx = std::string(QUELFIRE_DISC) + "/QUELFIRE/ART/GFX/";
  std::vector<std::pair<int, int>> held;
  for (const char* name : {"LEGAL2", "ZANLOGO", "VELMORA", "KORA"}) {
    SCOPED_TRACE(name);
    int first = -1, last = -1;
    for (int s = 0; s < kShots; ++s) {
      if (!Shows(shots[size_t(s)], gfx + name + ".FRM")) continue;
      if (first < 0) first = s;
      last = s;
    }
    EXPECT_GE(last - first, 2);
    if (!held.empty()) {
      EXPECT_GT(first, held.back().second);
    }
    held.push_back({first, last});
  }
  ASSERT_EQ(held.size(), 4u);

  // Between the legal notice and the first logo the doors and the title
  // movie play: a new picture in most frames.
  std::set<std::string> moving;
  std::istringstream lines(frames);
  std::string line;
  const unsigned long from = 1000ul * unsigned(held[0].second + 1), to = 1000ul * unsigned(held[1].first + 1);
  while (std::getline(lines, line)) {
    const unsigned long ms = std::stoul(line.substr(0, line.find(' ')));
    if (ms > from && ms < to) moving.insert(line.substr(line.find(' ') + 1));
  }
  EXPECT_GE(moving.size(), 100u);
}

}  // namespace
