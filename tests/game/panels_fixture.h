// Test helper of the panels', the money's and the query panels' suites,
// which run on the whole game library: the bank fixture's heap, drive and
// viewport with the main and ROOM banks loaded, a recording sound task, the
// default options, a game in play with both players idle, and the sprites
// of the money and the players' panels made as GameInit makes them. The
// pause and exit panels take the layout the game-loop task would set for
// the options' language.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "bank_fixture.h"
#include "engine/heap.h"
#include "engine/task.h"
#include "framework/aud.h"
#include "framework/coin.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "framework/render.h"
#include "game/anim.h"
#include "game/blit.h"
#include "game/fts.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/money.h"
#include "game/pause.h"
#include "game/player.h"
#include "game/playerstuff.h"
#include "game/postit.h"
#include "media/soundtask.h"

namespace panelfx {

// The fixture bank's CLUT as the main bank's row moves it: every picture and
// digit drawn in its own colours goes through it.
constexpr int kOwnClut = 17025;

// Sound codes played, in order.
inline std::vector<int> played;

inline int RecordingSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t) {
  if (msg == SOUND_PLAY) played.push_back(int(p1 & 0xFF));
  return 0;
}

// A picture drawn in its own colours, plain or mirrored.
inline gametest::Drawn D(int frame, int x, int y, int mirror = 0) { return {frame, x, y, kOwnClut, mirror}; }

class PanelTest : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    TResourceInit(kResourcePoolSize);
    gametest::WriteGfxBank(folder());
    gametest::WriteRoomBank(folder());
    LoadGFX();
    LoadRoomGFX();
    ASSERT_NE(rbhgfx, nullptr);
    ASSERT_NE(rbhRoom, nullptr);
    ob_mem_init();

    soundTask_ = ITask{};
    soundTask_.procedure = RecordingSoundTask;
    _SOUND_SoundTask = &soundTask_;
    aud_init(0);

    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    VBLcounter = 1000;
    DeltaVBL = 1;
    RealTimerTickOver = 0;
    GameState = GS_PLAY;
    StateIndex = 0;
    MovieNum = 0;
    IntroSequence = ExitSequence = 0;
    ContinueState = 0;
    ShowContinue = 0;
    bQueryExit = bQueryQuit = 0;
    bPaused = 0;
    gun[0] = gun[1] = GunState{};
    gun_data[0] = gun_data[1] = GunData{};
    InitPlayer(0);
    InitPlayer(1);
    bFreePlayMode = 0;
    ResetNumberOfCoins();
    MoviePlayerInit();
    InitMoney();
    InitPostits();
    InitAnims();
    SetLanguage(0);
    played.clear();
  }
  void TearDown() override {
    StopMovie(0);
    ob_mem_close();
    // The animations' objects went with the list: the next InitAnims of
    // this process makes them again.
    for (Anim& a : anim) a.ob = nullptr;
    for (Chunk& c : chunks) c.ob = nullptr;
    for (Casing& c : casings) c.ob = nullptr;
    for (MissMark& m : Miss) m.ob = nullptr;
    _SOUND_SoundTask = nullptr;
    TResourceClose();
    BankTest::TearDown();
  }

  // The panel layout of `language` as the game-loop task sets it at its
  // creation, then the players' panels as GameInit makes them (a second
  // call makes a second set; the first stays hidden in the list).
  static void SetLanguage(int language) {
    GameOptions.language = language;
    _PanPause = _PanPauseCont = _PanPauseQuit = _PanExit = _PanExitYes = _PanExitNo = 0;
    _PanPauseContX = _PanPauseContY = _PanPauseQuitX = _PanPauseQuitY = 0;
    _PanExitYesX = _PanExitYesY = _PanExitNoX = _PanExitNoY = 0;
    SetQueryPanelLayout(language);
    InitPlayerStuff();
  }

  // Player p active in a fresh game: `lives`, weapon 0 with a full clip.
  static void Activate(int p, int lives = 3) {
    PlayerState[p] = PLAYER_ACTIVE;
    player[p].hasPlayed = 1;
    player[p].lives = lives;
    player[p].weapon = 0;
    player[p].shells = weapon_defs[0].magazine;
  }
  // Latches a shot of player p at (x, y); the next ReadGuns takes it.
  static void Shoot(int p, int x, int y) {
    gun[p].flags |= GUN_SHOT_LATCHED;
    gun[p].shotx = int16_t(x);
    gun[p].shoty = int16_t(y);
  }
  // Puts player p's sight at (x, y) without a shot.
  static void Aim(int p, int x, int y) {
    gun[p].sightx = int16_t(x);
    gun[p].sighty = int16_t(y);
  }
  // One game step of the players' panels `vbls` ticks after the last.
  static void PanelStep(uint32_t vbls = 1) {
    VBLcounter += vbls;
    DeltaVBL = int(vbls);
    HandlePlayerStuff();
  }
  // The main-bank frame an object shows, -1 for none.
  static int FrameOf(const Ob* ob) {
    for (int f = 0; f < kGfxFrames; ++f)
      if (ob != nullptr && ob->img != nullptr && ob->img == gfx_frames[f]) return f;
    return -1;
  }
  static bool Shown(const Ob* ob) { return ob != nullptr && (ob->flags & OB_HIDDEN) == 0; }

 private:
  ITask soundTask_{};
};

}  // namespace panelfx
