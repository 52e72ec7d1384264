// What the framework calls in the game logic (subsystem 5): the game's
// set-up and its step, and the frame sizes of the main graphics bank. The
// game defines these; a framework test may define its own.
#pragma once

// Once, at the game-loop task's creation, after the movie glue is set up.
void GameInit(void);
// One game step: 1, or 0 in the step in which the exit query's Yes has asked
// the program to quit. The game-loop task runs two or four a frame.
int GameMain(void);
// The width in pixels of frame `frame` of the main graphics bank (its frame
// descriptors); 0 for a frame the bank does not have.
int GfxFrameWidth(int frame);

// Stops and hides the game's death animations, debris, casings and bullet
// marks; the movie glue calls it when it parks a movie and when a segment
// passes its stop frame.
void KillAllAnim(void);

// The sprites and targets of a shown movie frame: validates the frame's
// records (`block`, or null for a frame without any), inserts and activates
// their sprites (objInsert, setActive, setFlash) and runs the frame's
// shooting. The first argument is always 0. Called by processObjs.
struct AlienBlock;
void ProcessFrameObjects(int zero, AlienBlock* block);
// The heads-up display's hook at the start of ob_plot; draws nothing.
struct Viewport;
void BlitPlotCount(Viewport* vp);

// ---- The screen layers of the game's render callback (render.cpp) ----
// Each is called at render time, once a frame while its render flag
// (framework/render.h) is set; BlitMisc every frame.
#include <cstdint>
struct RID;
// The pause panel and the exit query panel.
void BlitQueryQuit(Viewport* vp);
void BlitQueryExit(Viewport* vp);
// A score page: 0, 1 or 2.
void DisplayHighScores(Viewport* vp, int page);
// One frame of initials entry for both players: 0 once both are done.
int HandleHighScore(Viewport* vp);
// Player p's continue count-down, and statistics panel.
void BlitContinueNum(Viewport* vp, int p);
void BlitStats(Viewport* vp, int p);
// The star room's counters; one frame of the credits pages.
void BlitStarTally(Viewport* vp);
void blitCreditScreens(Viewport* vp);
// Draw the credit counts this frame: 8 bits, the text drawing's own;
// BlitCredits clears it.
extern uint8_t blitCreds;
void BlitCredits(Viewport* vp);
// The room tally panel (clears bBuildTally); the heads-up display and the
// pop-up numbers; the card room's cards (clears bBlitTheCards).
void BuildTally(Viewport* vp);
void BlitMisc(Viewport* vp);
void blitTheCards(Viewport* vp);
// The render callbacks of the credits viewports, which nothing makes.
void RID_Credit(Viewport* vp, RID* rid);
void RID_CreditLogo(Viewport* vp, RID* rid);
