// Recording stand-ins around the players (player_fakes.h).
#include "player_fakes.h"

#include <algorithm>

#include "framework/aud.h"
#include "framework/gamehooks.h"
#include "framework/gameloop.h"
#include "framework/options.h"
#include "game/fts.h"
#include "framework/render.h"
#include "game/credits.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/money.h"
#include "game/player.h"
#include "game/playerstuff.h"
#include "media/soundtask.h"

namespace playerfx {

int state[2];
bool canPay[2];
std::vector<SegmentCall> segmentCalls;
int hideAllCalls, unloadCreditCalls, deleteCreditViewportCalls;
std::vector<std::string> sounds;

namespace {

ITask soundTask;
// The number handed out for the next SOUND_PLAY. It only counts up until Reset, so the first sound
// of a test gets channel 0 and the second channel 1, and a later "stop 1" can be matched to the
// second play.
int nextChannel;

// Logs only the low byte of p1 for a play, so bits above it never show in the tests' strings. A
// stop logs p1 whole, as the channel. Other messages answer 0 and leave no trace.
int RecordingSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t) {
  if (msg == SOUND_PLAY) {
    sounds.push_back("play " + std::to_string(p1 & 0xFF));
    return nextChannel++;
  }
  if (msg == SOUND_STOP) sounds.push_back("stop " + std::to_string(p1));
  return 0;
}

}  // namespace

void Reset() {
  state[0] = state[1] = 0;
  canPay[0] = canPay[1] = true;
  segmentCalls.clear();
  hideAllCalls = unloadCreditCalls = deleteCreditViewportCalls = 0;
  sounds.clear();
  nextChannel = 0;
  soundTask = ITask{};
  soundTask.procedure = RecordingSoundTask;
  _SOUND_SoundTask = &soundTask;
  aud_init(0);
  ChopperSoundOn = 0;
  ChopperPresent = 0;
  // The record is zeroed before the defaults go in, so a field that SetDefaultGameOptions might
  // leave alone can't carry a value over from the previous test.
  GameOptions = GameOptionsRecord{};
  SetDefaultGameOptions(&GameOptions);
  GameState = GS_ATTRACT;
  CurSegment = -1;
  MovieNum = 0;
  ContinueState = ContinueFrame = 0;
  for (uint32_t& t : vbltimer) t = 0;
  GameOver = 0;
  CreditsState = 0;
  VBLcounter = 0;
  DeltaVBL = 0;
  bInputValid = 1;
  for (int p = 0; p < kPlayers; ++p) {
    player[p] = PlayerRecord{};
    start_hit[p] = 0;
  }
  pfts = nullptr;
  for (FtsEntry* table : FtsTables) std::fill(table, table + kFtsIds, FtsEntry{});
}

// Only unhooks the task; the recorded calls and the game's variables keep their last values until
// the next Reset.
void Release() { _SOUND_SoundTask = nullptr; }

}  // namespace playerfx

using playerfx::state;

// ---- the game-state machine ----
int GameState;
int CurSegment = -1;
int MovieNum;
int ContinueState;
int ContinueFrame;
uint32_t vbltimer[4];
// Records the call and changes nothing else: CurSegment and GameState stay as the test or the
// players' code set them.
void StartSegment(int segment, int start, int stop) { playerfx::segmentCalls.push_back({segment, start, stop}); }

// ---- the money ----
int GameOver;
// This and the four queries below are worked out from state[] at each call, so a test puts a
// player in any state by writing the array directly.
int PlayerIdle(int p) { return state[p] == 0; }
int PlayerActive(int p) { return state[p] == 1; }
int PlayerContinueWait(int p) { return state[p] == 2; }
int NumActive(void) { return (state[0] == 1) + (state[1] == 1); }
int NumContinueWait(void) { return (state[0] == 2) + (state[1] == 2); }
// Succeeds only from idle and with canPay set. Payment isn't used up: canPay stays true, so later
// attempts are paid too until a test clears it.
int AttemptToStart(int p) {
  if (state[p] != 0 || !playerfx::canPay[p]) return 0;
  state[p] = 1;
  return 1;
}
// The same rule from the waiting state: 2 becomes 1, while an idle or active player is refused and
// keeps its state.
int AttemptToContinue(int p) {
  if (state[p] != 2 || !playerfx::canPay[p]) return 0;
  state[p] = 1;
  return 1;
}

// ---- the credits, panels and banks ----
int CreditsState;
void HideAllSpecialObjects(void) { ++playerfx::hideAllCalls; }
void UnloadCreditGFX(void) { ++playerfx::unloadCreditCalls; }
void DeleteCreditViewport(void) { ++playerfx::deleteCreditViewportCalls; }

// ---- what the framework calls in the game (gamehooks.h, render.h) ----
void GameInit(void) {}
int GameMain(void) { return 1; }
int GfxFrameWidth(int) { return 0; }
void KillAllAnim(void) {}
void ProcessFrameObjects(int, AlienBlock*) {}
void BlitPlotCount(Viewport*) {}
void BlitQueryQuit(Viewport*) {}
void BlitQueryExit(Viewport*) {}
void DisplayHighScores(Viewport*, int) {}
int HandleHighScore(Viewport*) { return 0; }
void BlitContinueNum(Viewport*, int) {}
void BlitStats(Viewport*, int) {}
void BlitStarTally(Viewport*) {}
void blitCreditScreens(Viewport*) {}
uint8_t blitCreds;
void BlitCredits(Viewport*) {}
void BuildTally(Viewport*) {}
void BlitMisc(Viewport*) {}
void blitTheCards(Viewport*) {}
void RID_Credit(Viewport*, RID*) {}
void RID_CreditLogo(Viewport*, RID*) {}
void BlitTitle(Viewport*) {}
void BlitOptions(Viewport*) {}
