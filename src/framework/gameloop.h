// The game-loop task: it owns the game's two input devices, the game
// viewport with its render item, the options record and the disc speed
// test; it sets up the movie glue and the game, and on every frame runs the
// light guns of both players, advances the movie and calls the game step two
// or four times, keeping the game clock.
#pragma once

#include <cstdint>

#include "engine/task.h"

struct InputDevice;
struct ITick;
struct Viewport;
struct RID;

// The task's state (its own private data is not used).
struct QLDataRecord {
  int32_t reserved0;          // 0 from creation
  InputDevice* device0;       // type 0: the left player
  InputDevice* device1;       // type 1: the right player, and the game step
  InputDevice* device0Copy;   // the type-0 device again (not read)
  int32_t reserved4;
  ITick* tick;                // made and never used
  Viewport* gameViewport;     // 320 x 240, drawn by RID_Game
  RID* gameRid;
  Viewport* creditViewport;   // the credits viewports (render.cpp), never made
  RID* creditRid;
  Viewport* creditLogoViewport;
  RID* creditLogoRid;
};
extern QLDataRecord QLData;

// The game clock (written before every game step, read by the game logic):
// the tick count the game sees, the ticks since the previous step that saw
// time pass, the VBLs left in a timed bonus room; and the flag the game sets
// while a query panel is open.
extern uint32_t VBLcounter;
extern int DeltaVBL;
extern int SecretTimer;
extern int bPaused;

extern uint32_t LastVBL;        // VBLcounter at the last step that saw time pass
extern uint32_t StepDeadline;   // RealTimerTickOver + 2 at the start of the previous batch
extern int tm_input_counter;    // type-1 input messages handled so far
extern int bInputValid;         // 1 only during the first step of a batch

// Steps a batch runs: with a movie in progress, and without one.
constexpr int kMovieBatchSteps = 4;
constexpr int kTickBatchSteps = 2;
// A wait for the step deadline that sees the clock stand still this long
// (the clock stops while the program is inactive or paused) ends without
// running the batch.
constexpr uint32_t kStoppedClockMs = 100;

// The pause and exit query panels: frames of the main graphics bank and
// positions in 320 x 240 screen pixels, set from the language at creation.
extern int _PanPause, _PanPauseCont, _PanPauseQuit, _PanExit, _PanExitYes, _PanExitNo;
extern int _PanPauseContX, _PanPauseContY, _PanPauseQuitX, _PanPauseQuitY;
extern int _PanExitYesX, _PanExitYesY, _PanExitNoX, _PanExitNoY;

// Sets the panel layout for `language`; languages without a layout of their
// own (1, 2, any other) leave the frame and position words as they are.
void SetQueryPanelLayout(int language);

int TSK_GameLoop(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);

// The game's render callback (render.cpp).
void RID_Game(Viewport* vp, RID* rid);
