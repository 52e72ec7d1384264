// The pause panel and the exit query (pause module): each slides in,
// waits for a shot at one of its two choices and slides out again, giving
// back the state it interrupted; CONTINUE goes on, QUIT ends the game in
// attract mode, NO goes on and YES ends the program with status 0 through
// the shell's message loop. Also which shots choose (the bands, the widths,
// the players whose shots count, which choice wins) and the movie the panels
// pause and resume.
#include "game/pause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/winmenu.h"
#include "media/nmp.h"
#include "media/sound.h"
#include "panels_fixture.h"
#include "shell/shell.h"
#include "tools/nmmaudio.h"
#include "tools/nmmvideo.h"
#include "tools/nmmwriter.h"

namespace {

constexpr int kPanelSound = 40;

class Pause : public panelfx::PanelTest {
 protected:
  void TearDown() override {
    NMPClose();
    if (hwndApp) DestroyWindow(hwndApp);
    hwndApp = nullptr;
    bAppRunning = 0;
    KE_DSRelease();
    PanelTest::TearDown();
  }

  // What the state machine does before a panel's first step: the state it
  // interrupts is saved.
  static void Open(int interrupted, int start) {
    GameState = interrupted;
    PushState();
    GameState = start;
  }
  // Steps the pause panel until it waits for a choice; the steps taken.
  static int PauseUntilWaiting() {
    int steps = 0;
    while (QueryQuitState != QUERY_QUIT_WAIT && steps < 100) {
      EXPECT_EQ(PauseStep(), STEP_TAIL);
      ++steps;
    }
    return steps;
  }
  static int ExitUntilWaiting() {
    int steps = 0;
    while (QueryExitState != QUERY_EXIT_WAIT && steps < 100) {
      EXPECT_EQ(QueryExitStep(), STEP_END);
      ++steps;
    }
    return steps;
  }

  // The game window as the shell makes it, with the shell's procedure.
  void MakeWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = AppWndProc;
    wc.lpszClassName = szAppName;
    ASSERT_TRUE(RegisterClass(&wc));
    hwndApp = CreateWindowEx(WS_EX_APPWINDOW, szAppName, szAppName, kGameWindowStyle, 0, 0, 320, 240, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(hwndApp, nullptr);
    bAppRunning = 1;
  }
  // The messages waiting for the window, taken and handled.
  static std::vector<UINT> Pump() {
    std::vector<UINT> seen;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      seen.push_back(msg.message);
      DispatchMessage(&msg);
    }
    return seen;
  }

  // A short movie with sound on drive C:, started.
  void StartTestMovie() {
    SoundFormat format{3, 22050, 8};
    ASSERT_EQ(KE_DSCreate(&format), 1);
    tools::NmmMovie movie;
    movie.header.blocksAcross = 4;
    movie.header.blocksDown = 3;
    const std::vector<tools::Picture> pictures(8, tools::Picture(32 * 24, 0x8000));
    const std::vector<tools::Bytes> bodies = tools::NmcEncodeFrames(pictures, 4, 3);
    for (const tools::Bytes& body : bodies) {
      tools::NmmFrame frame;
      frame.hasAudio = true;
      frame.audio = tools::EncodePcm16(std::vector<int16_t>(22050 / 15, 0));
      frame.body = body;
      tools::NmmAddFrame(&movie, frame);
    }
    std::filesystem::create_directories(folder() + "/QUELFIRE/MOVIES");
    ASSERT_TRUE(tools::WriteNmmFile(folder() + "/QUELFIRE/MOVIES/PAUSE.NMM", movie));
    NMPCallbacks none{};
    ASSERT_EQ(NMPOpen("C:\\QUELFIRE\\MOVIES\\PAUSE.NMM", &none, 16, 0), 1);
    ASSERT_TRUE(NMPIsMoviePlaying());
    ASSERT_FALSE(NMPIsPaused());
  }
};

// ------------------------------------------------------------ pause panel

TEST_F(Pause, ThePausePanelSlidesInContinuesOnAShotAndGivesPlayBack) {
  Activate(0);
  Open(GS_PLAY, GS_PAUSE_START);
  EXPECT_EQ(PauseStartStep(), STEP_TAIL);  // the bookkeeping goes on under the panel
  EXPECT_EQ(GameState, GS_PAUSE);
  EXPECT_EQ(bPaused, 1);
  EXPECT_EQ(bQueryQuit, 1);
  EXPECT_EQ(QueryQuitY, -160);  // the panel's height above the screen
  EXPECT_EQ(panelfx::played, std::vector<int>{kPanelSound});

  // 4 pixels a step down to -36, then it waits.
  EXPECT_EQ(PauseUntilWaiting(), 32);
  EXPECT_EQ(QueryQuitY, -36);
  for (int i = 0; i < 5; ++i) PauseStep();
  EXPECT_EQ(QueryQuitState, QUERY_QUIT_WAIT);

  Shoot(0, 160, 70);
  PauseStep();
  EXPECT_EQ(QueryQuitState, QUERY_QUIT_SLIDE_OUT);
  EXPECT_EQ(bUserIsQuitter, 0);
  EXPECT_EQ(panelfx::played, (std::vector<int>{kPanelSound, kPanelSound}));

  for (int i = 0; i < 31; ++i) PauseStep();
  EXPECT_EQ(QueryQuitY, -160);
  EXPECT_EQ(GameState, GS_PAUSE);
  EXPECT_EQ(PauseStep(), STEP_TAIL);
  EXPECT_EQ(GameState, GS_PLAY);
  EXPECT_EQ(StateIndex, 0);
  EXPECT_EQ(bQueryQuit, 0);
  EXPECT_EQ(bPaused, 0);
  EXPECT_TRUE(PlayerActive(0));
}

TEST_F(Pause, QuitEndsTheGameInAttractMode) {
  Activate(0);
  Activate(1);
  IntroSequence = 1;
  bBlitStarTally = 1;
  Open(GS_ROOM_SHARK, GS_PAUSE_START);
  PauseStartStep();
  PauseUntilWaiting();
  // In one step the left player shoots CONTINUE and the right one QUIT:
  // QUIT wins.
  Shoot(0, 160, 70);
  Shoot(1, 160, 100);
  PauseStep();
  EXPECT_EQ(bUserIsQuitter, 1);
  for (int i = 0; i < 32; ++i) PauseStep();
  EXPECT_EQ(GameState, GS_ATTRACT);
  EXPECT_EQ(StateIndex, 0);
  EXPECT_TRUE(PlayerIdle(0));
  EXPECT_TRUE(PlayerIdle(1));
  EXPECT_EQ(player[0].hasPlayed, 0);  // attract mode resets the players
  EXPECT_EQ(IntroSequence, 0);
  EXPECT_EQ(bBlitStarTally, 0);
  EXPECT_EQ(bPaused, 0);
  EXPECT_EQ(bQueryQuit, 0);
}

TEST_F(Pause, APausePanelOverTheCardRoomKeepsTheCardsDrawn) {
  Open(GS_ROOM_CARD, GS_PAUSE_START);
  PauseStartStep();
  bBlitTheCards = 0;
  PauseStep();
  EXPECT_EQ(bBlitTheCards, 1);
}

TEST_F(Pause, OnlyAShotOfAPlayerWhoHasPlayedAtAChoiceChooses) {
  struct Case {
    int x, y;
    int played;
    int choice;  // -1 none, 0 CONTINUE, 1 QUIT
  };
  // CONTINUE and QUIT are 120 wide: 60 either side of the middle.
  const Case cases[] = {
      {160, 63, 1, -1}, {160, 64, 1, 0},   {160, 86, 1, 0},  {160, 87, 1, -1}, {160, 91, 1, -1},
      {160, 92, 1, 1},  {160, 112, 1, 1},  {160, 113, 1, -1}, {100, 70, 1, 0}, {99, 70, 1, -1},
      {220, 70, 1, 0},  {221, 70, 1, -1},  {100, 100, 1, 1}, {221, 100, 1, -1},
      {160, 70, 0, -1},  // never played in this game
      {1, 70, 1, -1},    // the edge of the picture is a reload, not a shot
  };
  Open(GS_PLAY, GS_PAUSE_START);
  PauseStartStep();
  PauseUntilWaiting();
  for (const Case& c : cases) {
    QueryQuitState = QUERY_QUIT_WAIT;
    bUserIsQuitter = -1;
    player[0].hasPlayed = c.played;
    Shoot(0, c.x, c.y);
    PauseStep();
    ClearGuns();
    EXPECT_EQ(QueryQuitState, c.choice < 0 ? QUERY_QUIT_WAIT : QUERY_QUIT_SLIDE_OUT) << c.x << "," << c.y;
    EXPECT_EQ(bUserIsQuitter, c.choice) << c.x << "," << c.y;
  }

  // Either player's QUIT wins, whichever shoots it.
  player[0].hasPlayed = player[1].hasPlayed = 1;
  QueryQuitState = QUERY_QUIT_WAIT;
  Shoot(0, 160, 100);
  Shoot(1, 160, 70);
  PauseStep();
  EXPECT_EQ(bUserIsQuitter, 1);
}

// ------------------------------------------------------------- exit query

TEST_F(Pause, TheExitQueryAnsweredNoGivesBackAttractMode) {
  MakeWindow();
  Open(GS_ATTRACT, GS_QUERY_EXIT_START);
  EXPECT_EQ(QueryExitStartStep(), STEP_END);  // no bookkeeping under this one
  EXPECT_EQ(GameState, GS_QUERY_EXIT);
  EXPECT_EQ(bPaused, 1);
  EXPECT_EQ(bQueryExit, 1);
  EXPECT_EQ(QueryExitY, -160);
  EXPECT_EQ(ExitUntilWaiting(), 32);
  EXPECT_EQ(QueryExitY, -36);

  Shoot(1, 160, 100);  // a player who has not played may answer
  QueryExitStep();
  EXPECT_EQ(QueryExitState, QUERY_EXIT_SLIDE_OUT);
  EXPECT_EQ(bUserIsExitter, 0);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(QueryExitStep(), STEP_END);
  EXPECT_EQ(GameState, GS_QUERY_EXIT);
  EXPECT_EQ(QueryExitStep(), STEP_END);
  EXPECT_EQ(GameState, GS_ATTRACT);
  EXPECT_EQ(StateIndex, 0);
  EXPECT_EQ(bQueryExit, 0);
  EXPECT_EQ(bPaused, 0);
  EXPECT_EQ(panelfx::played, std::vector<int>(2, kPanelSound));

  // Nothing asks the program to end; the window stays.
  for (UINT m : Pump()) EXPECT_NE(m, WM_GAMEEXIT);
  EXPECT_NE(hwndApp, nullptr);
}

TEST_F(Pause, TheExitQueryAnsweredYesEndsTheProgramWithStatusZero) {
  MakeWindow();
  nAppExitCode = 7;
  Open(GS_TITLE, GS_QUERY_EXIT_START);
  QueryExitStartStep();
  ExitUntilWaiting();
  Shoot(0, 160, 70);
  QueryExitStep();
  EXPECT_EQ(bUserIsExitter, 1);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(QueryExitStep(), STEP_END);
  EXPECT_EQ(QueryExitStep(), STEP_QUIT);  // GameMain answers 0 for this step
  EXPECT_EQ(GameState, GS_TITLE);
  EXPECT_EQ(bQueryExit, 0);

  // Exit has been asked for; the shell's loop ends the program with 0.
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_GAMEEXIT, WM_GAMEEXIT, PM_NOREMOVE));
  EXPECT_EQ(RunMessageLoop(), 0);
  EXPECT_EQ(hwndApp, nullptr);
  EXPECT_EQ(bAppRunning, 0);
}

TEST_F(Pause, YesWinsOverNoAndAnyGunMayAnswer) {
  struct Case {
    int x0, y0, x1, y1;
    int answer;  // -1 none, 1 YES, 0 NO
  };
  // YES is 104 wide (52 either side), NO 88 (44).
  const Case cases[] = {
      {160, 64, 0, 0, 1},    {160, 86, 0, 0, 1},   {160, 87, 0, 0, -1},  {160, 92, 0, 0, 0},
      {160, 112, 0, 0, 0},   {108, 70, 0, 0, 1},   {107, 70, 0, 0, -1},  {116, 100, 0, 0, 0},
      {115, 100, 0, 0, -1},  {205, 100, 0, 0, -1}, {160, 100, 160, 70, 1}, {0, 0, 160, 100, 0},
  };
  Open(GS_ATTRACT, GS_QUERY_EXIT_START);
  QueryExitStartStep();
  ExitUntilWaiting();
  for (const Case& c : cases) {
    QueryExitState = QUERY_EXIT_WAIT;
    bUserIsExitter = -1;
    if (c.x0 != 0) Shoot(0, c.x0, c.y0);
    if (c.x1 != 0) Shoot(1, c.x1, c.y1);
    QueryExitStep();
    ClearGuns();
    EXPECT_EQ(bUserIsExitter, c.answer) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  }
}

// ------------------------------------------------------------ the movie

TEST_F(Pause, APanelResumesOnlyTheMovieItPaused) {
  StartTestMovie();
  Activate(0);
  Open(GS_PLAY, GS_PAUSE_START);
  PauseStartStep();
  EXPECT_TRUE(NMPIsPaused());
  EXPECT_EQ(bQueryQuitMoviePaused, 1);
  PauseUntilWaiting();
  Shoot(0, 160, 70);
  for (int i = 0; i < 33; ++i) PauseStep();
  ASSERT_EQ(GameState, GS_PLAY);
  EXPECT_FALSE(NMPIsPaused());
  EXPECT_EQ(bQueryQuitMoviePaused, 0);

  // A movie paused before the panel opened stays paused after it.
  NMPPause(1);
  Open(GS_ATTRACT, GS_QUERY_EXIT_START);
  QueryExitStartStep();
  EXPECT_EQ(bQueryExitMoviePaused, 0);
  ExitUntilWaiting();
  Shoot(0, 160, 100);
  for (int i = 0; i < 33; ++i) QueryExitStep();
  ASSERT_EQ(GameState, GS_ATTRACT);
  EXPECT_TRUE(NMPIsPaused());

  // The exit query's NO resumes a movie it paused.
  NMPPause(0);
  Open(GS_ATTRACT, GS_QUERY_EXIT_START);
  QueryExitStartStep();
  EXPECT_TRUE(NMPIsPaused());
  ExitUntilWaiting();
  Shoot(0, 160, 100);
  for (int i = 0; i < 33; ++i) QueryExitStep();
  EXPECT_FALSE(NMPIsPaused());
  EXPECT_TRUE(NMPIsMoviePlaying());
}

TEST_F(Pause, QuitStopsTheMovieThePanelPaused) {
  StartTestMovie();
  Activate(0);
  Open(GS_PLAY, GS_PAUSE_START);
  PauseStartStep();
  PauseUntilWaiting();
  Shoot(0, 160, 100);
  for (int i = 0; i < 33; ++i) PauseStep();
  EXPECT_EQ(GameState, GS_ATTRACT);
  EXPECT_EQ(bQueryQuitMoviePaused, 0);
  EXPECT_FALSE(NMPIsMoviePlaying());
}

}  // namespace
