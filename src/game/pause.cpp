// The pause panel and the exit query (pause.h): their four state steps.
#include "game/pause.h"

#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"
#include "framework/render.h"
#include "game/attract.h"
#include "game/framedefs.h"
#include "game/money.h"
#include "game/player.h"
#include "game/rooms.h"
#include "media/nmp.h"

int QueryQuitState = QUERY_QUIT_SLIDE_IN;
int QueryQuitY = 0;
int bUserIsQuitter = 0;
int bQueryQuitMoviePaused = 0;
int QueryExitState = QUERY_EXIT_SLIDE_IN;
int QueryExitY = 0;
int bUserIsExitter = 0;
int bQueryExitMoviePaused = 0;

namespace {

constexpr int kPanelSound = 40;

int FrameHeight(int frame) { return frame >= 0 && frame < kGfxFrames ? gfx_frame_def[size_t(frame)].height : 0; }
int FrameWidth(int frame) { return frame >= 0 && frame < kGfxFrames ? gfx_frame_def[size_t(frame)].width : 0; }

// Pauses a playing movie that is not paused; true when this did.
bool PauseMovie(void) {
  if (!NMPIsMoviePlaying() || NMPIsPaused()) return false;
  NMPPause(1);
  return true;
}

// Resumes the movie when the panel paused it.
void ResumeMovie(int* pausedHere) {
  if (!*pausedHere) return;
  NMPPause(0);
  *pausedHere = 0;
}

// Which choices this reading's shots hit: the upper one (CONTINUE, YES)
// and the lower one (QUIT, NO). The bands do not overlap, so a shot hits one
// at most; which wins when the two players hit both is the panel's rule.
struct Choices {
  bool upper = false, lower = false;
};

Choices ShotChoices(bool playedOnly, int upperFrame, int lowerFrame) {
  Choices c;
  ReadGuns();
  for (int p = 0; p < kPlayers; ++p) {
    if (playedOnly && !HasPlayed(p)) continue;
    if (!gun_data[p].trigger) continue;
    const int x = gun_data[p].x, y = gun_data[p].y;
    if (QueryChoiceHit(lowerFrame, kQueryLowerTop, kQueryLowerBottom, x, y)) {
      c.lower = true;
    } else if (QueryChoiceHit(upperFrame, kQueryUpperTop, kQueryUpperBottom, x, y)) {
      c.upper = true;
    }
  }
  return c;
}

// The pause panel has closed on QUIT: the game ends and attract mode begins.
void QuitToAttract(void) {
  ResumeMovie(&bQueryQuitMoviePaused);
  StopMovie(0);
  aud_put(AUD_STOP_LOOPS);
  EndGamePlayer(0);
  EndGamePlayer(1);
  ExitSequence = IntroSequence = 0;
  bBlitStarTally = 0;
  ClearAllTargets();
  if (NMPIsInterrupted()) {
    // A mission movie parked for a bonus room: the normal movie buffers come
    // back before attract mode starts.
    StopMovie(0);
    NMPInterrupt(0);
    SwitchToSecret(0);
    StopMovie(0);
  }
  JumpIntoAttract();
}

}  // namespace

bool QueryChoiceHit(int frame, int top, int bottom, int x, int y) {
  const int half = FrameWidth(frame) / 2;
  return x >= 160 - half && x <= 160 + half && y >= top && y <= bottom;
}

// ------------------------------------------------------------ pause panel

StepResult PauseStartStep(void) {
  if (PauseMovie()) bQueryQuitMoviePaused = 1;
  aud_pause_looping();
  bPaused = 1;
  GameState = GS_PAUSE;
  bQueryQuit = 1;
  QueryQuitState = QUERY_QUIT_SLIDE_IN;
  QueryQuitY = -FrameHeight(_PanPause);
  aud_put(kPanelSound);
  return STEP_TAIL;
}

StepResult PauseStep(void) {
  if (TopOfStateStack() == GS_ROOM_CARD) bBlitTheCards = 1;
  switch (QueryQuitState) {
    case QUERY_QUIT_SLIDE_IN:
      if (QueryQuitY < kQueryPanelTop) {
        QueryQuitY += kQueryPanelStep;
      } else {
        QueryQuitState = QUERY_QUIT_WAIT;
      }
      break;
    case QUERY_QUIT_WAIT: {
      const Choices c = ShotChoices(true, _PanPauseCont, _PanPauseQuit);
      if (c.lower || c.upper) {
        bUserIsQuitter = c.lower ? 1 : 0;
        QueryQuitState = QUERY_QUIT_SLIDE_OUT;
        aud_put(kPanelSound);
      }
      break;
    }
    case QUERY_QUIT_SLIDE_OUT:
      if (QueryQuitY > -FrameHeight(_PanPause)) {
        QueryQuitY -= kQueryPanelStep;
        break;
      }
      bQueryQuit = 0;
      bPaused = 0;
      PopState();
      if (bUserIsQuitter) {
        QuitToAttract();
      } else {
        aud_unpause_looping();
        ResumeMovie(&bQueryQuitMoviePaused);
      }
      break;
    default:
      break;
  }
  return STEP_TAIL;
}

// ------------------------------------------------------------- exit query

StepResult QueryExitStartStep(void) {
  if (PauseMovie()) bQueryExitMoviePaused = 1;
  GameState = GS_QUERY_EXIT;
  bPaused = 1;
  QueryExitY = -FrameHeight(_PanExit);
  bQueryExit = 1;
  QueryExitState = QUERY_EXIT_SLIDE_IN;
  aud_put(kPanelSound);
  return STEP_END;
}

StepResult QueryExitStep(void) {
  switch (QueryExitState) {
    case QUERY_EXIT_SLIDE_IN:
      if (QueryExitY < kQueryPanelTop) {
        QueryExitY += kQueryPanelStep;
      } else {
        QueryExitState = QUERY_EXIT_WAIT;
      }
      break;
    case QUERY_EXIT_WAIT: {
      const Choices c = ShotChoices(false, _PanExitYes, _PanExitNo);
      // A YES of either gun wins over a NO.
      if (c.upper || c.lower) {
        bUserIsExitter = c.upper ? 1 : 0;
        QueryExitState = QUERY_EXIT_SLIDE_OUT;
        aud_put(kPanelSound);
      }
      break;
    }
    case QUERY_EXIT_SLIDE_OUT:
      if (QueryExitY > -FrameHeight(_PanExit)) {
        QueryExitY -= kQueryPanelStep;
        break;
      }
      bQueryExit = 0;
      bPaused = 0;
      PopState();
      ResumeMovie(&bQueryExitMoviePaused);
      if (bUserIsExitter) {
        StopMovie(0);
        QuitGame();
        return STEP_QUIT;
      }
      break;
    default:
      break;
  }
  return STEP_END;
}
