// Attract mode (attract.h). A row starts, shows until its movie is done or
// its time has passed, and is cleared away; a row with the door flag then
// leads to the next through a door movie: the first half opens over the
// picture just shown (grabbed into background picture 0), and the second
// half closes over the next row's first frame (loaded into picture 1).
#include "game/attract.h"

#include "display/vmc.h"
#include "framework/aud.h"
#include "framework/coin.h"
#include "framework/gameloop.h"
#include "framework/movieglue.h"
#include "framework/options.h"
#include "framework/plotfn.h"
#include "framework/render.h"
#include "game/credits.h"
#include "game/doors.h"
#include "game/fts.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/hiscore.h"
#include "game/money.h"
#include "game/player.h"
#include "game/playerstuff.h"
#include "game/tables.h"
#include "game/targets.h"
#include "media/background.h"

int32_t AttractState = ATTRACT_START;
int32_t AttractIndex = kAttractFirstRow;
uint32_t AttractVBL = 0;
int32_t DoorSelect = 0;
int32_t bStartDoorSection = 0;

namespace {

constexpr int kSoundDoorOpened = 40;  // the door's first half is over
constexpr int kSoundCreditsMusic = AUD_LOOP_SELECT1;

// The advisory row's pictures in the languages that have their own: the
// texture-memory picture and the first-frame picture (written into by the
// loader, so writable).
char frmSpanish[] = "E:\\QUELFIRE\\ART\\GFX\\S_ADVISE.FRM";
char frmFrench[] = "E:\\QUELFIRE\\ART\\GFX\\F_ADVISE.FRM";
char frmItalian[] = "E:\\QUELFIRE\\ART\\GFX\\I_ADVISE.FRM";

struct LanguagePictures {
  int32_t language;
  const char* picture;
  char* firstFrame;
};
const LanguagePictures kLanguagePictures[] = {
    {3, "E:\\QUELFIRE\\ART\\GFX\\S_ADVISE", frmSpanish},
    {4, "E:\\QUELFIRE\\ART\\GFX\\F_ADVISE", frmFrench},
    {6, "E:\\QUELFIRE\\ART\\GFX\\I_ADVISE", frmItalian},
};

void StartRow(const AttractEntry& r) {
  switch (r.kind) {
    case ATTRACT_MOVIE:
      StartMovie(r.source.movie, r.startFrame, r.stop, 0);
      break;
    case ATTRACT_DEMO:
      // In GS_ATTRACT this re-arms the targets, and the target processing
      // fires the demonstration's shots.
      StartSegment(r.param, r.startFrame, r.stop);
      break;
    case ATTRACT_PICTURE:
      StopMovie(0);
      bDrawBackground = 1;
      CDReadVRAM(r.source.picture);
      AttractVBL = VBLcounter;
      break;
    case ATTRACT_HIGHSCORE:
      StopMovie(0);
      ShowHighScoreScreen = r.param + 1;
      AttractVBL = VBLcounter;
      break;
    default:  // the credits start while the row shows
      break;
  }
  if (r.sound != 0) aud_put(r.sound);
}

// Whether the showing row is over.
bool RowOver(const AttractEntry& r) {
  switch (r.kind) {
    case ATTRACT_MOVIE:
    case ATTRACT_DEMO:
      return MovieDonePlaying() != 0;
    case ATTRACT_PICTURE:
    case ATTRACT_HIGHSCORE:
      return VBLcounter - AttractVBL > uint32_t(r.stop);
    case ATTRACT_CREDITS:
      if (CreditsState == 0) {
        LoadCreditGFX();
        aud_put(kSoundCreditsMusic);
        initCreditScreen();
        bBlitCreditScreens = 1;
      }
      if (CreditsState != -1) return false;
      UnloadCreditGFX();
      CreditsState = 0;
      bBlitCreditScreens = 0;
      return true;
    default:
      return true;
  }
}

// Clears away what the row showed.
void EndRow(const AttractEntry& r) {
  bDrawBackground = 0;
  ShowHighScoreScreen = 0;
  HShighlight[0] = HShighlight[1] = -1;
  Tournhighlight[0] = Tournhighlight[1] = -1;
  StopMovie(0);
  HideAllSpecialObjects();
  if (r.stopSound != 0) aud_put(AUD_STOP_LOOPS);
}

// The next row; after the last, row 2 again with the first mission movie's
// targets re-armed.
void NextRow(void) {
  if (++AttractIndex < kAttractRows) return;
  AttractIndex = kAttractFirstRow;
  InitShootable(segments[0].movieNum);
}

// The first half of the next door of the cycle, over the picture shown last.
void OpenDoor(void) {
  if (++DoorSelect >= kDoorCycle) DoorSelect = 0;
  DoorIndex = DoorSelect;
  NMPGrabFrame(0);
  const DoorEntry& d = DoorTab[DoorIndex];
  StartMovie(d.movie, d.firstFrame, d.firstHalfLast, 1);
}

// The second half of the door, over the first frame of the row it leads to.
void CloseDoor(const AttractEntry& next) {
  aud_put(kSoundDoorOpened);
  if (next.kind == ATTRACT_CREDITS)
    CreditsState = 0;
  else if (next.firstFrame != nullptr)
    LoadFirstFrame(next.firstFrame);
  const DoorEntry& d = DoorTab[DoorIndex];
  StartMovie(d.movie, d.firstHalfLast + 1, d.lastFrame, bStartDoorSection == 0 ? 2 : 1);
}

}  // namespace

void InitAttract(void) {
  for (AttractEntry& r : attract_tab) {
    if (r.param != kAttractLanguageMarker) continue;
    for (const LanguagePictures& l : kLanguagePictures) {
      if (GameOptions.language != l.language) continue;
      r.source.picture = l.picture;
      r.firstFrame = l.firstFrame;
    }
  }
  AttractState = ATTRACT_START;
  AttractIndex = kAttractFirstRow;
}

void HandleAttractMode(void) {
  const AttractEntry& r = attract_tab[AttractIndex];
  switch (AttractState) {
    case ATTRACT_START:
      StartRow(r);
      AttractState = ATTRACT_SHOWING;
      break;
    case ATTRACT_SHOWING:
      if (!RowOver(r)) break;
      EndRow(r);
      NextRow();
      if (!r.door) {
        AttractState = ATTRACT_START;
        break;
      }
      OpenDoor();
      AttractState = ATTRACT_DOOR_OPEN;
      break;
    case ATTRACT_DOOR_OPEN:
      if (!MovieDonePlaying()) break;
      CloseDoor(r);
      AttractState = ATTRACT_DOOR_CLOSE;
      break;
    case ATTRACT_DOOR_CLOSE:
      if (MovieDonePlaying()) AttractState = ATTRACT_START;
      break;
    default:
      break;
  }
}

void JumpIntoAttract(void) {
  start_hit[0] = start_hit[1] = 0;
  StopMovie(0);
  ChopperPresent = 0;
  ChopperSoundOn = 0;
  aud_put(AUD_STOP_LOOPS);
  HideAllSpecialObjects();
  bDrawBackground = 0;
  bBlitCreditScreens = 0;
  InitPlayer(0);
  InitPlayer(1);
  Mission1Complete = Mission2Complete = 0;
  GameState = GS_ATTRACT;
  AttractState = ATTRACT_START;
  AttractIndex = 16;  // the score pages, entered without a door
  // A game can end with this flag still set (a room left without a door,
  // or a pause's Quit inside a door), and in attract mode no door leads out
  // of a mission: cleared, so that every attract door closes over the next
  // row's first frame.
  bStartDoorSection = 0;
  ResetNumberOfCoins();
  GameOver = 0;
}

void ExitAttract(void) {
  StopMovie(0);
  aud_put(AUD_STOP_LOOPS);
  UnloadCreditGFX();
  CreditsState = 0;
  DeleteCreditViewport();
  ContinueState = 0;
  InitFTS();
  HideAllSpecialObjects();
  GameState = GS_MISSION_SELECT_START;
}
