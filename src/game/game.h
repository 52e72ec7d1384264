// The game-state machine (module game): the whole game flow is one integer,
// GameState, holding a GameStateCode. The game-loop task calls GameMain two
// or four times a frame; each call is one game step: the current state's
// step, followed for most states by the per-step bookkeeping of players,
// panels, difficulty, money, debris and sounds. Also the state stack that
// keeps the state a query panel interrupted, the flow globals of missions,
// statistics and secret rooms, the segment start and the room tally panel.
//
// The steps of the states that other modules own (pause panel and exit
// query, doors, title and options screens) are functions of theirs with the
// GameStep signature below, named in their headers.
#pragma once

#include <cstdint>

#include "framework/gamehooks.h"
#include "game/tables.h"

struct Viewport;

// ---------------------------------------------------------------- states

enum GameStateCode : int {
  GS_ATTRACT = 0,
  GS_PLAY = 1,
  GS_STATS_CALC = 2,
  GS_STATS_SHOW = 3,
  GS_GAME_OVER = 4,
  GS_HIGH_SCORE = 5,
  GS_MISSION_SELECT_START = 6,
  GS_MISSION_SELECT = 7,
  GS_STATS_IN = 8,
  GS_STATS_OUT = 9,
  GS_DOOR_OPEN = 10,
  GS_DOOR_CLOSE = 11,
  GS_CREDITS = 12,
  GS_ROOM_END = 13,
  GS_ROOM_TALLY = 14,
  GS_ROOM_SHARK = 15,
  GS_ROOM_BONE = 16,
  GS_ROOM_ROACH = 17,
  GS_ROOM_LOLLIBOT = 18,
  GS_ROOM_ROTOR = 19,
  GS_ROOM_CHICKEN = 20,
  GS_ROOM_STAR = 21,
  GS_ROOM_VAULT = 22,
  GS_ROOM_GLASS = 23,
  GS_ROOM_SPIN = 24,
  GS_ROOM_CARD = 25,
  GS_ROOM_POOL = 26,
  GS_ROOM_DUCK = 27,
  GS_ROOM_HEAD = 28,
  GS_ROOM_DUCK2 = 29,
  GS_ROOM_CARRACE = 30,
  GS_ROOM_HORSERACE = 31,
  GS_ROOM_CLOWN = 32,
  GS_ROOM_LEDGE = 33,
  GS_ROOM_COMPUBRICK = 34,
  GS_ROOM_BOARD = 35,
  GS_ROOM_SUB = 36,
  GS_ROOM_ROCK = 37,
  // 38 is not used.
  GS_QUERY_EXIT_START = 39,
  GS_QUERY_EXIT = 40,
  GS_PAUSE_START = 41,
  GS_PAUSE = 42,
  GS_TITLE_START = 43,
  GS_TITLE = 44,
  GS_OPTIONS_START = 45,
  GS_OPTIONS = 46,
  GS_CONFIG_START = 47,
  GS_CONFIG_SLIDE_IN = 48,
  GS_CONFIG_SLIDE_OUT = 49,
  GS_CONFIG = 50,
  GS_SELECT_START = 51,
  GS_SELECT_SLIDE_IN = 52,
  GS_SELECT_SLIDE_OUT = 53,
  GS_SELECT = 54,
  // 55 to 60 are not used.
  GS_START_HIT = 61,
};

constexpr int kGameStateCodes = 62;  // codes 0..61
constexpr int kFirstRoomState = GS_ROOM_SHARK;
constexpr int kLastRoomState = GS_ROOM_ROCK;

extern int GameState;

// What a state's step asks of GameMain once it has run.
enum StepResult : int {
  STEP_END = 0,   // the step ends the call (result 1)
  STEP_TAIL = 1,  // the bookkeeping follows (result 1)
  STEP_QUIT = 2,  // the program is asked to quit: the call ends with 0
};
using GameStep = StepResult (*)(void);

// ----------------------------------------------------------- state stack

// The state a query panel interrupted. Only the pause panel and the exit
// query save a state and neither opens from the other, so at most one is
// ever held.
constexpr int kStateStackSize = 10;
extern int StateStack[kStateStackSize];
extern int StateIndex;  // states saved

// The saved state, or -1 when none is.
int TopOfStateStack(void);
// Saves GameState; a full stack saves nothing.
void PushState(void);
// Restores the saved state; with none saved GameState stays as it is.
void PopState(void);

// ---------------------------------------------------------- flow globals

// Stamps of VBLcounter: word 0 the step clock of the statistics, the mission
// select and the tally; words 1 and 2 the tally's pacing clocks; the bonus
// rooms use all four their own way.
extern uint32_t vbltimer[4];
// The player whose shot chose Start on the title menu.
extern int TheStartPlayer;
// The row of segments playing, -1 while no mission is chosen, and its movie
// number.
extern int CurSegment;
extern int MovieNum;
extern int Mission1Complete;
extern int Mission2Complete;
// 1 while the third mission cannot be chosen.
extern int Classified;
// The opening or closing frames of a mission movie play.
extern int IntroSequence;
extern int ExitSequence;
// 1 while the movie waits for a continue, and the frame to restart from
// (both set by the loss of the last life).
extern int ContinueState;
extern int ContinueFrame;
// Secret rooms: the RoomKind to enter next (-1 none) and the substitute of
// the row that fired, the segment and the frame to resume afterwards, the
// fired flag of each trigger row, each player's room bonus counted by the
// tally, the room state that has just ended and the trigger rows in use.
extern int SecretTrigger;
extern int SecretSubst;
extern int SecretSegSave;
extern int SecretFrameSave;
extern int SecretRoomState[kSecretRoomRows];
extern int SecretScore[2];
extern int SecretStateWas;
extern int NumSecretRooms;
// VBLs an innocent's death holds back new innocents (from the options).
extern int innocent_delay_vbls;

// ------------------------------------------------------------ operations

// GameInit and GameMain are declared with the framework's hooks
// (framework/gamehooks.h).

// Starts row `segment` of segments to play from startFrame to stopFrame (0:
// to the movie's end): the frame-to-shoot table, the targets' states, the
// trigger marks, MovieNum and the movie.
void StartSegment(int segment, int startFrame, int stopFrame);
// Render time, while bBuildTally is set: the room tally panel (the render
// callback's hooks, framework/gamehooks.h, declare it too).
void BuildTally(Viewport* vp);
