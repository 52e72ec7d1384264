// STAND-INS for the modules of the game flow that are not written yet, just
// enough for a game to run from attract mode through mission select, play
// and statistics to the game over and back: attract mode shows nothing and
// the title starts the player who shoots; a start or continue is paid from
// the coin slots and a continue wait counts down; the statistics panels
// arrive at once; no secret room is entered (a fired trigger is dropped);
// the credits pages follow each other as they are drawn; nobody places a
// high score; the pause panel and the exit query close on the first shot
// with CONTINUE or NO. Each block names the module (and header) that will
// own it: when that module arrives, its block goes from here.
#include "engine/scan.h"
#include "framework/aud.h"
#include "framework/coin.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/plotfn.h"
#include "framework/render.h"
#include "game/anim.h"
#include "game/attract.h"
#include "game/credits.h"
#include "game/doors.h"
#include "game/game.h"
#include "game/hiscore.h"
#include "game/menus.h"
#include "game/money.h"
#include "game/pause.h"
#include "game/player.h"
#include "game/playerstuff.h"
#include "game/rooms.h"
#include "game/secret.h"
#include "media/nmp.h"

// ---- secret-room entry (secret.h) ----

void SecretRoomSetup(int) { SecretTrigger = -1; }

// ---- doors and the card room (doors.h) ----

int DoorIndex = -1;
void StartDoors1(int door) {
  DoorIndex = door;
  GameState = GS_DOOR_CLOSE;
}
void StartDoors2(void) { GameState = GS_DOOR_CLOSE; }
StepResult DoorOpenStep(void) {
  StartDoors2();
  return STEP_TAIL;
}
// Every door leads back to the mission.
StepResult DoorCloseStep(void) {
  SecretTrigger = -1;
  GameState = GS_PLAY;
  if (SecretSegSave >= 0 && SecretSegSave < kSegmentCount)
    StartSegment(SecretSegSave, SecretFrameSave, segments[SecretSegSave].lastFrame);
  return STEP_TAIL;
}
void CardPlay(void) {}

// ---- the credits screens (credits.h) ----

int CreditsState = 0;
int curScrollPos = 0;
int maxScrollPos = 0;
// The page sequence as it will be: pages 0 to 2 scroll from 180 to their
// ends, then all are shown (-1).
void initCreditScreen(void) {
  static constexpr int kPageEnd[3] = {-688, -399, -327};
  if (CreditsState >= 6) {
    CreditsState = -1;
    return;
  }
  if (CreditsState == 0 || CreditsState == 2 || CreditsState == 4) {
    maxScrollPos = kPageEnd[CreditsState / 2];
    curScrollPos = 180;
    ++CreditsState;
  }
  vbltimer[0] = vbltimer[1] = 0;
  vbltimer[2] = VBLcounter;
  ClearGuns();
}

// ---- the title, options and controller screens (menus.h) ----

StepResult TitleStartStep(void) {
  StopMovie(0);
  HidePrompt();
  HideAllSpecialObjects();
  ClearGuns();
  GameState = GS_TITLE;
  return STEP_END;
}
// The first shot is the Start item of the player who fired; Escape goes back
// to attract mode.
StepResult TitleStep(void) {
  if (KeyPressed(27)) {
    GameState = GS_ATTRACT;
    return STEP_END;
  }
  ReadGuns();
  for (int p = 0; p < 2; ++p) {
    if (!gun_data[p].trigger) continue;
    TheStartPlayer = p;
    GameState = GS_START_HIT;
    break;
  }
  return STEP_END;
}
// The options and controller screens lead back to the title.
static StepResult BackToTitle(void) {
  GameState = GS_TITLE_START;
  return STEP_END;
}
StepResult OptionsStartStep(void) { return BackToTitle(); }
StepResult OptionsStep(void) { return BackToTitle(); }
StepResult ConfigStartStep(void) { return BackToTitle(); }
StepResult ConfigSlideInStep(void) { return BackToTitle(); }
StepResult ConfigSlideOutStep(void) { return BackToTitle(); }
StepResult ConfigStep(void) { return BackToTitle(); }
StepResult SelectStartStep(void) { return BackToTitle(); }
StepResult SelectSlideInStep(void) { return BackToTitle(); }
StepResult SelectSlideOutStep(void) { return BackToTitle(); }
StepResult SelectStep(void) { return BackToTitle(); }

// ---- the bonus rooms and their targets (rooms.h) ----

void SharkPlay(void) {}
void HeadPlay(void) {}
void Duck2Play(void) {}
void CarRacePlay(void) {}
void HorseRacePlay(void) {}
void ClownPlay(void) {}
void LedgePlay(void) {}
void CompuBrickPlay(void) {}
void BoardPlay(void) {}
void SubPlay(void) {}
void RockPlay(void) {}
int StarPlay(void) { return 1; }
int Starleftcount = 0;
int Starrightcount = 0;
void ClearAllTargets(void) {}
