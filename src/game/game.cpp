// The game-state machine (game.h): the set-up of the game, the step
// dispatcher with its bookkeeping, the steps of the states this module owns
// (attract and title hand-off, mission select, play, statistics, end of
// game, the bonus-room states with their end and tally), the segment start
// and the tally panel.
#include "game/game.h"

#include <array>
#include <cstdio>

#include "engine/scan.h"
#include "engine/task.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gametask.h"
#include "framework/gun.h"
#include "framework/menuitems.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "framework/plotfn.h"
#include "framework/render.h"
#include "game/anim.h"
#include "game/attract.h"
#include "game/blit.h"
#include "game/credits.h"
#include "game/doors.h"
#include "game/fts.h"
#include "game/gfx.h"
#include "game/hiscore.h"
#include "game/menus.h"
#include "game/money.h"
#include "game/pause.h"
#include "game/player.h"
#include "game/playerstuff.h"
#include "game/postit.h"
#include "game/rooms.h"
#include "game/secret.h"
#include "game/targets.h"
#include "media/background.h"
#include "media/nmp.h"
#include "platform/statelog.h"

int GameState = GS_ATTRACT;

int StateStack[kStateStackSize];
int StateIndex = 0;

uint32_t vbltimer[4];
int TheStartPlayer = 0;
int CurSegment = -1;
int MovieNum = 0;
int Mission1Complete = 0;
int Mission2Complete = 0;
int Classified = 1;
int IntroSequence = 0;
int ExitSequence = 0;
int ContinueState = 0;
int ContinueFrame = 0;
int SecretTrigger = -1;
int SecretSubst = -1;
int SecretSegSave = 0;
int SecretFrameSave = 0;
int SecretRoomState[kSecretRoomRows];
int SecretScore[2];
int SecretStateWas = 0;
int NumSecretRooms = kSecretRoomRows;
int innocent_delay_vbls = 0;

namespace {

constexpr int kEscape = 27;
constexpr uint32_t kNoColour = 0xFFFFFFFFu;  // a number drawn in its font's own colours

// Sounds of the flow.
constexpr int kSoundTallyTick = 5;
constexpr int kSoundPanel = 39;      // the statistics panels begin to move
constexpr int kSoundPanelDone = 40;  // they have arrived

// Mission select.
constexpr int kSelectLastFrame = 299;
constexpr int kClassifiedFromFrame = 11;
constexpr int kMission1Row = 0;
constexpr int kMission2Row = 5;  // also when the selection movie ends unchosen
constexpr int kMission3Row = 9;

// Rows of segments with a rule of their own.
constexpr int kVaultRow = 3;
constexpr int kMission1LastRow = 4;
constexpr int kMission2LastRow = 8;
constexpr int kBoneRow = 11;
constexpr int kDuckRow = 19;

// The vault row plays when the guards 1931..1939 are down and 1940 lives.
constexpr int kVaultGuardFirst = 1931, kVaultGuardLast = 1939, kVaultKeeper = 1940;

// The statistics.
constexpr uint32_t kPanelClock = 4;
constexpr uint32_t kStatsShowVBLs = 360;
constexpr int kBonusPerPercent = 50;

// The game-over movie's frames.
constexpr int kGameOverLastFrame = 74;

// The tally.
constexpr uint32_t kTallyWait = 60;
constexpr uint32_t kTallyClock = 4;
constexpr uint32_t kTallyHold = 180;
constexpr int kTallyPointsPerHit = 100;

// ---------------------------------------------------------------- helpers

bool InSegments(int row) { return row >= 0 && row < kSegmentCount; }

int Magazine(int weapon) {
  return weapon >= 0 && weapon <= kWeaponCount ? weapon_defs[weapon].magazine : 0;
}

void FillClip(int p) { player[p].shells = Magazine(player[p].weapon); }

void ShowOb(Ob* ob) { ob_set_flags(ob, int16_t(ob_get_flags(ob) & ~OB_HIDDEN)); }
void HideOb(Ob* ob) { ob_set_flags(ob, int16_t(ob_get_flags(ob) | OB_HIDDEN)); }

bool Elapsed(uint32_t stamp, uint32_t vbls) { return VBLcounter - stamp >= vbls; }

// The 4-VBL clock of the statistics panels: true once per period, restarting
// it.
bool PanelTick(void) {
  if (!Elapsed(vbltimer[0], kPanelClock)) return false;
  vbltimer[0] = VBLcounter;
  return true;
}

// Saves the interrupted state and opens a query panel.
StepResult OpenQuery(int queryState) {
  PushState();
  GameState = queryState;
  return STEP_END;
}

void SetState(int first, int last, uint8_t state) {
  for (int id = first; id <= last; ++id) Shootable[id].state = state;
}

// ----------------------------------------------------------- bookkeeping

void Bookkeeping(void) {
  CheckForStartContinue();
  HandlePlayerStuff();
  HandlePostits();
  if (GameState == GS_PLAY) {
    for (int p = 0; p < kPlayers; ++p) {
      if (!PlayerActive(p)) continue;
      player[p].lifeTime += DeltaVBL;
      player[p].playTime += DeltaVBL;
    }
  }
  HandleFTS();
  HandleMoney();
  UpdateChunks();
  UpdateCasings();
  UpdateMiss();
  UpdateChopperSFX();
  if (InnocentVBL != 0 && VBLcounter - uint32_t(InnocentVBL) >= uint32_t(innocent_delay_vbls)) InnocentVBL = 0;
}

// ------------------------------------------------- attract and title hand-off

StepResult AttractStep(void) {
  const bool escape = KeyPressed(kEscape);
  if (bInputValid && escape && ContinueState == 0 && GetKey() == kEscape) return OpenQuery(GS_QUERY_EXIT_START);
  if (bInputValid && !escape && ButtonPressed() && ContinueState == 0) {
    GameState = GS_TITLE_START;
    return STEP_END;
  }
  HandleAttractMode();
  return STEP_TAIL;
}

// The title's Start was shot: the bookkeeping's start check starts that
// player when the start can be paid. A start that cannot be paid goes back to
// the title, its press consumed.
StepResult StartHitStep(void) {
  const int p = TheStartPlayer == 1 ? 1 : 0;
  start_hit[p] = 1;
  Bookkeeping();
  if (GameState == GS_START_HIT) {
    start_hit[p] = 0;
    GameState = GS_TITLE_START;
  }
  return STEP_END;
}

// ---------------------------------------------------------- mission select

StepResult MissionSelectStartStep(void) {
  StartMovie(&mselMovie, 0, kSelectLastFrame, 0);
  aud_put(AUD_LOOP_SELECT1);
  vbltimer[0] = VBLcounter;
  ClearGuns();
  CurSegment = -1;
  GameState = GS_MISSION_SELECT;
  Classified = Mission1Complete && Mission2Complete ? 0 : 1;
  return STEP_TAIL;
}

StepResult MissionSelectStep(void) {
  if (MovieDonePlaying()) {
    CurSegment = kMission2Row;  // the selection movie ended without a choice
  } else {
    if (CurFrameDisplayed >= kClassifiedFromFrame && Classified)
      ShowOb(pClassifiedObj);
    else
      HideOb(pClassifiedObj);
    ReadGuns();
    for (int p = 0; p < kPlayers; ++p) {
      if (!PlayerActive(p) || !gun_data[p].trigger) continue;
      int row = -1;
      if (gun_data[p].y < 120)
        row = kMission2Row;
      else if (gun_data[p].x < 160)
        row = kMission1Row;
      else if (Classified == 0)
        row = kMission3Row;
      if (row < 0) continue;  // the locked third mission
      CurSegment = row;
      aud_put(AUD_SELECT_P1 + p);
    }
  }
  if (CurSegment != -1) {
    StopMovie(0);
    HideOb(pClassifiedObj);
    aud_put(AUD_STOP_SELECT1);
    GameState = GS_PLAY;
    const SegmentEntry& r = segments[CurSegment];
    StartSegment(CurSegment, r.firstFrame, r.lastFrame);
    for (int& fired : SecretRoomState) fired = 0;
    SecretTrigger = -1;
    for (int p = 0; p < kPlayers; ++p)
      if (PlayerActive(p)) FillClip(p);
  }
  return STEP_TAIL;
}

// -------------------------------------------------------------------- play

// The opening and closing frames of the mission movies.
void UpdateSequences(void) {
  const int f = CurFrameDisplayed;
  switch (MovieNum) {
    case 0: IntroSequence = f < 90 ? 1 : 0; break;
    case 4:
    case 7: IntroSequence = f < 120 ? 1 : 0; break;
    case 2: if (f > 1156) ExitSequence = 1; break;
    case 6: if (f > 2685) ExitSequence = 1; break;
    case 8: if (f > 2616) ExitSequence = 1; break;
    default: break;
  }
}

bool VaultOpen(void) {
  for (int id = kVaultGuardFirst; id <= kVaultGuardLast; ++id)
    if (Shootable[id].state != SHOOTABLE_DEAD) return false;
  return Shootable[kVaultKeeper].state == SHOOTABLE_ALIVE;
}

void EndSegment(void) {
  IntroSequence = ExitSequence = 0;
  // A trigger can fire on the frame after the stop frame, which belongs to
  // the next segment: it is dropped, so that the room is not entered from the
  // next segment and the mission does not resume in the wrong row.
  SecretTrigger = -1;
  switch (CurSegment) {
    case kVaultRow: aud_put(AUD_STOP_LOOPS); break;
    case kMission1LastRow: Mission1Complete = 1; break;
    case kMission2LastRow: Mission2Complete = 1; break;
    default: break;
  }
  if (!InSegments(CurSegment)) return;
  const SegmentEntry& r = segments[CurSegment];
  if (r.goToStats) {
    // The movie's last frame stays under the panels.
    bMovieDonePlaying = 0;
    if (!NMPIsPaused()) NMPPause(1);
    HideAllSpecialObjects();
    GameState = GS_STATS_IN;
    vbltimer[0] = VBLcounter;
    aud_put(r.endSound);
    aud_put(kSoundPanel);
  } else if (r.goToMissionSelect) {
    GameState = GS_MISSION_SELECT_START;
  } else {
    int next = CurSegment + 1;
    if (next == kVaultRow) {
      if (VaultOpen()) {
        for (int p = 0; p < kPlayers; ++p) FillClip(p);
        SecretHits[0] = SecretHits[1] = 0;
      } else {
        next = kVaultRow + 1;
      }
    }
    if (!InSegments(next)) return;
    CurSegment = next;
    StartSegment(CurSegment, segments[CurSegment].firstFrame, segments[CurSegment].lastFrame);
  }
}

StepResult PlayStep(void) {
  if (KeyPressed(kEscape)) {
    if (ContinueState == 0) return OpenQuery(GS_PAUSE_START);
    for (int p = 0; p < kPlayers; ++p)
      if (PlayerContinueWait(p)) KillContinue(p);
  }
  UpdateSequences();
  bool skipped = false;
  if (ExitSequence) {
    for (int p = 0; p < kPlayers; ++p) {
      if (PlayerActive(p) && start_hit[p]) skipped = true;
    }
    if (skipped) StopMovie(1);
  }
  if (ContinueState == 0 && (MovieDonePlaying() || skipped)) EndSegment();
  if (GameState == GS_PLAY && SecretTrigger != -1) {
    HideAllSpecialObjects();
    if (SecretSubst != -1 && GameOptions.arcaderooms) SecretTrigger = SecretSubst;
    SecretRoomSetup(1);
  }
  return STEP_TAIL;
}

// -------------------------------------------------------------- statistics

StepResult StatsInStep(void) {
  IntroSequence = ExitSequence = 0;
  if (PanelTick() && StatsTransition(0, 0) + StatsTransition(0, 1) == 0) {
    GameState = GS_STATS_CALC;
    aud_put(kSoundPanelDone);
  }
  return STEP_TAIL;
}

StepResult StatsCalcStep(void) {
  for (PlayerRecord& r : player) {
    int percent = r.shots > 0 ? r.hits * 100 / r.shots : 0;
    // Hits also count where shots do not (movie rooms, the vault): the
    // percentage is held to 100.
    if (percent > 100) percent = 100;
    r.hitPercent = percent;
    r.score += percent * kBonusPerPercent;
    if (uint32_t(r.streak) > uint32_t(r.bestStreak)) r.bestStreak = r.streak;
  }
  GameState = GS_STATS_SHOW;
  vbltimer[0] = VBLcounter;
  return STEP_TAIL;
}

StepResult StatsShowStep(void) {
  bool leave = Elapsed(vbltimer[0], kStatsShowVBLs);
  for (int p = 0; p < kPlayers; ++p)
    if (PlayerActive(p) && start_hit[p]) leave = true;
  if (leave && NumContinueWait() == 0) {
    aud_put(kSoundPanel);
    GameState = GS_STATS_OUT;
  } else {
    blitStats = 3;
  }
  return STEP_TAIL;
}

StepResult StatsOutStep(void) {
  if (!PanelTick() || StatsTransition(1, 0) + StatsTransition(1, 1) != 0) return STEP_TAIL;
  aud_put(AUD_STOP_LOOPS);
  aud_put(kSoundPanelDone);
  if (NumActive() > 0) {
    if (InSegments(CurSegment) && segments[CurSegment].goToMissionSelect) {
      GameState = GS_MISSION_SELECT_START;
    } else if (InSegments(CurSegment + 1)) {
      ++CurSegment;
      InitPlayerWave(0);
      InitPlayerWave(1);
      StartSegment(CurSegment, segments[CurSegment].firstFrame, segments[CurSegment].lastFrame);
      GameState = GS_PLAY;
    }
  } else if (CheckForHighScore() == 0) {
    StartMovie(&gameoverMovie, 0, kGameOverLastFrame, 0);
    GameState = GS_GAME_OVER;
  } else {
    ClearGuns();
    GameState = GS_HIGH_SCORE;
    StopMovie(0);
    bStillEnteringHighScore = 1;
    aud_put(AUD_LOOP_HISCORE);
  }
  return STEP_TAIL;
}

// ------------------------------------------------------------- end of game

StepResult GameOverStep(void) {
  if (MovieDonePlaying()) {
    StopMovie(0);
    aud_put(AUD_LOOP_SELECT1);
    LoadCreditGFX();
    GameState = GS_CREDITS;
  }
  return STEP_TAIL;
}

StepResult HighScoreStep(void) {
  if (bStillEnteringHighScore) {
    bHandleHighScore = 1;
  } else {
    bHandleHighScore = 0;
    aud_put(AUD_STOP_LOOPS);
    JumpIntoAttract();
  }
  return STEP_TAIL;
}

StepResult CreditsStep(void) {
  if (KeyPressed(kEscape) && ContinueState == 0) return OpenQuery(GS_PAUSE_START);
  if (CreditsState == 0) initCreditScreen();
  bBlitCreditScreens = 1;
  if (start_hit[0] || start_hit[1] || CreditsState == -1) {
    bBlitCreditScreens = 0;
    CreditsState = 0;
    aud_put(AUD_STOP_LOOPS);
    UnloadCreditGFX();
    JumpIntoAttract();
  }
  return STEP_TAIL;
}

// ------------------------------------------------------------ bonus rooms

enum RoomStyle : int {
  ROOM_MOVIE,  // ends with its movie
  ROOM_POOL,   // ends with its movie, straight back through no door
  ROOM_TIMED,  // its step runs while SecretTimer lasts
  ROOM_STAR,   // its step tells when it is over
};

struct RoomRow {
  int style;              // RoomStyle
  void (*play)(void);     // the step of a timed room
};

// States 15 to 37 in order.
constexpr std::array<RoomRow, kLastRoomState - kFirstRoomState + 1> kRooms = {{
    {ROOM_TIMED, SharkPlay},       // GS_ROOM_SHARK
    {ROOM_MOVIE, nullptr},         // GS_ROOM_BONE
    {ROOM_MOVIE, nullptr},         // GS_ROOM_ROACH
    {ROOM_MOVIE, nullptr},         // GS_ROOM_LOLLIBOT
    {ROOM_MOVIE, nullptr},         // GS_ROOM_ROTOR
    {ROOM_MOVIE, nullptr},         // GS_ROOM_CHICKEN
    {ROOM_STAR, nullptr},          // GS_ROOM_STAR
    {ROOM_MOVIE, nullptr},         // GS_ROOM_VAULT
    {ROOM_MOVIE, nullptr},         // GS_ROOM_GLASS
    {ROOM_MOVIE, nullptr},         // GS_ROOM_SPIN
    {ROOM_TIMED, CardPlay},        // GS_ROOM_CARD
    {ROOM_POOL, nullptr},          // GS_ROOM_POOL
    {ROOM_MOVIE, nullptr},         // GS_ROOM_DUCK
    {ROOM_TIMED, HeadPlay},        // GS_ROOM_HEAD
    {ROOM_TIMED, Duck2Play},       // GS_ROOM_DUCK2
    {ROOM_TIMED, CarRacePlay},     // GS_ROOM_CARRACE
    {ROOM_TIMED, HorseRacePlay},   // GS_ROOM_HORSERACE
    {ROOM_TIMED, ClownPlay},       // GS_ROOM_CLOWN
    {ROOM_TIMED, LedgePlay},       // GS_ROOM_LEDGE
    {ROOM_TIMED, CompuBrickPlay},  // GS_ROOM_COMPUBRICK
    {ROOM_TIMED, BoardPlay},       // GS_ROOM_BOARD
    {ROOM_TIMED, SubPlay},         // GS_ROOM_SUB
    {ROOM_TIMED, RockPlay},        // GS_ROOM_ROCK
}};

void EndRoom(void) {
  SecretStateWas = GameState;
  GameState = GS_ROOM_END;
}

StepResult RoomStep(void) {
  if (KeyPressed(kEscape) && ContinueState == 0) return OpenQuery(GS_PAUSE_START);
  const RoomRow& room = kRooms[size_t(GameState - kFirstRoomState)];
  switch (room.style) {
    case ROOM_MOVIE:
      if (MovieDonePlaying()) EndRoom();
      break;
    case ROOM_POOL:
      if (MovieDonePlaying()) {
        SecretTrigger = -1;
        StartDoors1(-1);
      }
      break;
    case ROOM_TIMED:
      if (SecretTimer > 0)
        room.play();
      else
        EndRoom();
      break;
    case ROOM_STAR:
      if (StarPlay() != 0) {
        EndRoom();
        bBlitStarTally = 0;
      }
      break;
  }
  return STEP_TAIL;
}

StepResult RoomEndStep(void) {
  if (NMPIsPaused()) {
    // A movie room's last frame: its sprites stay drawn.
    bMovieDonePlaying = 0;
    validObjects = 1;
  }
  aud_put(AUD_STOP_LOOPS);
  HideOb(pJapanesePlate);
  vbltimer[0] = VBLcounter;
  vbltimer[1] = 0;
  SecretScore[0] = SecretScore[1] = 0;
  GameState = GS_ROOM_TALLY;
  ShowOb(pBonusPlate);
  return STEP_TAIL;
}

StepResult RoomTallyStep(void) {
  HandlePendingAnims();
  bBuildTally = 1;
  if (SecretStateWas == GS_ROOM_CARD) bBlitTheCards = 1;
  if (!Elapsed(vbltimer[0], kTallyWait) || !Elapsed(vbltimer[1], kTallyClock)) return STEP_TAIL;
  vbltimer[1] = VBLcounter;
  if (SecretHits[0] != 0 || SecretHits[1] != 0) {
    for (int p = 0; p < kPlayers; ++p) {
      if (SecretHits[p] == 0) continue;
      --SecretHits[p];
      SecretScore[p] += kTallyPointsPerHit;
    }
    if (SecretHits[0] == 0 && SecretHits[1] == 0) vbltimer[2] = VBLcounter;
    aud_put(kSoundTallyTick);
  } else if (Elapsed(vbltimer[2], kTallyHold)) {
    HideOb(pBonusPlate);
    bBuildTally = 0;
    bDrawBackground = 0;
    ClearAllTargets();
    SecretTrigger = -1;
    // The card room has a door of its own; the test is on the room that
    // ended, as the trigger has just been cleared.
    StartDoors1(SecretStateWas == GS_ROOM_CARD ? kCardRoomDoor : -2);
  }
  return STEP_TAIL;
}

// --------------------------------------------------------------- dispatch

constexpr std::array<GameStep, kGameStateCodes> MakeStateSteps() {
  std::array<GameStep, kGameStateCodes> t{};
  t[GS_ATTRACT] = AttractStep;
  t[GS_PLAY] = PlayStep;
  t[GS_STATS_CALC] = StatsCalcStep;
  t[GS_STATS_SHOW] = StatsShowStep;
  t[GS_GAME_OVER] = GameOverStep;
  t[GS_HIGH_SCORE] = HighScoreStep;
  t[GS_MISSION_SELECT_START] = MissionSelectStartStep;
  t[GS_MISSION_SELECT] = MissionSelectStep;
  t[GS_STATS_IN] = StatsInStep;
  t[GS_STATS_OUT] = StatsOutStep;
  t[GS_DOOR_OPEN] = DoorOpenStep;
  t[GS_DOOR_CLOSE] = DoorCloseStep;
  t[GS_CREDITS] = CreditsStep;
  t[GS_ROOM_END] = RoomEndStep;
  t[GS_ROOM_TALLY] = RoomTallyStep;
  for (int s = kFirstRoomState; s <= kLastRoomState; ++s) t[size_t(s)] = RoomStep;
  t[GS_QUERY_EXIT_START] = QueryExitStartStep;
  t[GS_QUERY_EXIT] = QueryExitStep;
  t[GS_PAUSE_START] = PauseStartStep;
  t[GS_PAUSE] = PauseStep;
  t[GS_TITLE_START] = TitleStartStep;
  t[GS_TITLE] = TitleStep;
  t[GS_OPTIONS_START] = OptionsStartStep;
  t[GS_OPTIONS] = OptionsStep;
  t[GS_CONFIG_START] = ConfigStartStep;
  t[GS_CONFIG_SLIDE_IN] = ConfigSlideInStep;
  t[GS_CONFIG_SLIDE_OUT] = ConfigSlideOutStep;
  t[GS_CONFIG] = ConfigStep;
  t[GS_SELECT_START] = SelectStartStep;
  t[GS_SELECT_SLIDE_IN] = SelectSlideInStep;
  t[GS_SELECT_SLIDE_OUT] = SelectSlideOutStep;
  t[GS_SELECT] = SelectStep;
  t[GS_START_HIT] = StartHitStep;
  return t;
}

// The step of each state code; null for the codes that are not used.
constexpr std::array<GameStep, kGameStateCodes> kStateSteps = MakeStateSteps();

// The states whose step begins by reading the start switches (38, not a
// state, among them).
bool ReadsStartSwitches(int state) {
  return state == GS_PLAY || state == GS_STATS_SHOW || state == GS_CREDITS ||
         (state >= kFirstRoomState && state <= 38);
}

// ------------------------------------------------------- hooks of the guns

int GunGameState(void) { return GameState; }
BOOL GunIntroSequence(void) { return IntroSequence != 0; }
BOOL GunExitSequence(void) { return ExitSequence != 0; }
int GunStartPlayer(void) { return TheStartPlayer; }
BOOL GunHasPlayed(int p) { return p >= 0 && p < kPlayers && HasPlayed(p) != 0; }
BOOL GunPlayerIdle(int p) { return PlayerIdle(p) != 0; }
BOOL GunPlayerActive(int p) { return PlayerActive(p) != 0; }

const NxNFrame* GunFrame(int n, int* width, int* height) {
  if (n < 0 || n >= kGfxFrames) return nullptr;
  *width = gfx_frame_def[size_t(n)].width;
  *height = gfx_frame_def[size_t(n)].height;
  return gfx_frames[n];
}

// The frame-to-shoot tables from the disc. A refused file ends the start-up
// as the other start-up checks do: the reason is kept for the report and the
// game-loop task (the owner of its input devices) is destroyed, which ends
// the program through the first task.
void LoadFrameTables(void) {
  char why[kExitErrorSize];
  if (LoadFTS(why, sizeof why)) return;
  std::snprintf(ExitErrorBuf, sizeof ExitErrorBuf, "%s", why);
  PostIMessage(GetParentITask(QLData.device1), IMSG_DESTROY, 0, 0);
}

}  // namespace

// ------------------------------------------------------------ interfaces

int TopOfStateStack(void) { return StateIndex < 1 ? -1 : StateStack[StateIndex - 1]; }

void PushState(void) {
  if (StateIndex >= kStateStackSize) return;
  StateStack[StateIndex++] = GameState;
}

void PopState(void) {
  if (StateIndex < 1) return;
  GameState = StateStack[--StateIndex];
}

void GameInit(void) {
  LoadGFX();
  LoadRoomGFX();
  LoadFrameTables();
  NMPCreateBackground();
  gun_hooks.GameState = GunGameState;
  gun_hooks.IntroSequence = GunIntroSequence;
  gun_hooks.ExitSequence = GunExitSequence;
  gun_hooks.TheStartPlayer = GunStartPlayer;
  gun_hooks.HasPlayed = GunHasPlayed;
  gun_hooks.PlayerIdle = GunPlayerIdle;
  gun_hooks.PlayerActive = GunPlayerActive;
  gun_hooks.gfx_frame = GunFrame;
  menu_hooks.SetTheStartPlayer = [](int p) { TheStartPlayer = p; };
  gun_init();
  InitMoney();
  InitPlayerStuff();
  GameState = GS_ATTRACT;
  InitAttract();
  InitHS();
  InitPostits();
  InitAnims();
  InitFTS();
  bDrawBackground = 0;
  ShowHighScoreScreen = 0;
  HShighlight[0] = HShighlight[1] = -1;
  Tournhighlight[0] = Tournhighlight[1] = -1;
  ShowContinue = 0;
  ChopperPresent = 0;
  ChopperSoundOn = 0;
  gun_data[0].reserved = gun_data[1].reserved = 0;
  CreditsState = 0;
  Mission1Complete = Mission2Complete = 0;
  IntroSequence = ExitSequence = 0;
  InnocentVBL = 0;
  NumSecretRooms = kSecretRoomRows;
  // The options' index is held to the table (a stored record may hold any).
  const int delay = GameOptions.innocentdelay;
  innocent_delay_vbls = inno_delay_tab[delay >= 0 && delay < kInnocentDelays ? delay : 0];
}

int GameMain(void) {
  const int state = GameState;
  if (ReadsStartSwitches(state)) ReadStartSwitches();
  const GameStep step = state >= 0 && state < kGameStateCodes ? kStateSteps[size_t(state)] : nullptr;
  const StepResult result = step != nullptr ? step() : STEP_TAIL;
  if (result == STEP_QUIT) return 0;
  if (result == STEP_TAIL) Bookkeeping();
  // The state log: one line whenever the state differs from the last logged.
  static int loggedState = -1;
  if (GameState != loggedState) {
    loggedState = GameState;
    char line[160];
    std::snprintf(line, sizeof line, "state %d segment %d movie %d p0 %d %d p1 %d %d", GameState, CurSegment,
                  MovieNum, int(player[0].score), int(player[0].lives), int(player[1].score),
                  int(player[1].lives));
    plat::StateLog(line);
  }
  return 1;
}

int GfxFrameWidth(int frame) {
  return frame >= 0 && frame < kGfxFrames ? gfx_frame_def[size_t(frame)].width : 0;
}

void StartSegment(int segment, int startFrame, int stopFrame) {
  if (!InSegments(segment)) return;
  const SegmentEntry& r = segments[segment];
  SegPlay = 1;
  pfts = r.fts;
  // A start that resumes a movie parked for a bonus room keeps the targets'
  // states, whatever frame it resumes from.
  const bool resuming = bStopInterruptMovie != 0 && NMPIsInterrupted();
  if (GameState == GS_ATTRACT || (r.initShootable && startFrame == r.firstFrame && !resuming))
    InitShootable(r.movieNum);
  const int rows = NumSecretRooms < kSecretRoomRows ? NumSecretRooms : kSecretRoomRows;
  for (int i = 0; i < rows; ++i) {
    const SecretRoomEntry& t = SecretRoom[i];
    if (t.movieNum != r.movieNum) continue;
    for (int k = 0; k < t.count && k < kMaxTriggers; ++k) {
      const int id = t.ids[k];
      if (id >= 0 && id < kShootables) Shootable[id].flags |= SHOOT_TRIGGER;
    }
  }
  if (segment == kBoneRow) {
    SetState(2500, 3198, SHOOTABLE_ALIVE);
    SetState(3691, 3701, SHOOTABLE_ALIVE);
    SetState(2592, 2593, SHOOTABLE_DEAD);
    SetState(3785, 3787, SHOOTABLE_DEAD);
    SetState(4039, 4042, SHOOTABLE_DEAD);
    SetState(4044, 4047, SHOOTABLE_DEAD);
  } else if (segment > kBoneRow && segment < kDuckRow) {
    SetState(2500, 3198, SHOOTABLE_ALIVE);
  } else if (segment == kVaultRow) {
    aud_put(r.endSound);
    SetState(2500, 3198, SHOOTABLE_ALIVE);
  } else if (segment == kDuckRow) {
    for (int id = 100; id <= 498; ++id) Shootable[id + 2500] = Shootable[id];
    SetState(100, 498, SHOOTABLE_ALIVE);
  }
  MovieNum = r.movieNum;
  ClearGuns();
  StartMovie(r.movie, startFrame, stopFrame, 0);
}

void BuildTally(Viewport* vp) {
  bBuildTally = 0;
  BlitGFX(vp, 0, int16_t(160 - gfx_frame_def[301].width / 2), 68, gfx_frames[301], 0, 0, 0, 0);
  BlitGFX(vp, 0, int16_t(160 - gfx_frame_def[302].width / 2), 120, gfx_frames[302], 0, 0, 0, 0);
  if (PlayerActive(0)) {
    BlitNum(vp, 0, 104, 87, uint32_t(SecretHits[0]), 2, 1, 258, kNoColour);
    BlitNum(vp, 0, 32, 138, uint32_t(SecretScore[0]), 5, 1, 258, kNoColour);
  }
  if (PlayerActive(1)) {
    BlitNum(vp, 0, 168, 87, uint32_t(SecretHits[1]), 2, 0, 268, kNoColour);
    BlitNum(vp, 0, 168, 138, uint32_t(SecretScore[1]), 5, 0, 268, kNoColour);
  }
}
