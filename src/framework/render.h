// The game's render callback: RID_Game, the one render item of the game
// viewport, decides each frame from the render flags below which screen
// layers are drawn and calls their drawing routines, from the top layer
// down (a routine called earlier lies over one called later at the same
// depth). Also the set-up of the two credits viewports, which nothing
// creates (creditvp.cpp).
#pragma once

#include <cstdint>

struct Viewport;
struct RID;

// Render flags, set and cleared by the game logic: each draws its layer
// while it is nonzero. (blitCreds, the credit counts, is the text drawing's:
// see framework/gamehooks.h.)
extern int bQueryQuit;           // the pause panel (BlitQueryQuit)
extern int bQueryExit;           // the exit query (BlitQueryExit)
extern int ShowHighScoreScreen;  // n: score page n - 1 (DisplayHighScores)
extern int bHandleHighScore;     // the initials entry (HandleHighScore)
extern int ShowContinue;         // bit p: player p's continue count-down (BlitContinueNum)
extern int blitStats;            // bit p: player p's statistics panel (BlitStats)
extern int bBlitStarTally;       // the star room's counters (BlitStarTally)
extern int bBlitCreditScreens;   // the credits pages (blitCreditScreens)
extern int bBuildTally;          // the room tally panel (BuildTally)
extern int bBlitTheCards;        // the card room's cards (blitTheCards)
extern int bBlitTitle;           // the title screen (BlitTitle)
extern int bBlitOptions;         // the options and controller screens (BlitOptions)

// What the last drawn frame's HandleHighScore answered: initials entry goes
// on while it is 1. Written only by RID_Game.
extern int bStillEnteringHighScore;

// The render callback of the game viewport (made by the game-loop task).
// Uses only the viewport, which it hands to every routine it calls.
void RID_Game(Viewport* vp, RID* rid);

// The credits viewports: (8, 57)-(312, 187) with RID_Credit over a black
// fill, and (8, 8)-(312, 232) with RID_CreditLogo, their handles in QLData.
// Nothing in the program makes them; DeleteCreditViewport deletes whichever
// exist and does nothing otherwise.
void SetupCreditViewport(void);
void DeleteCreditViewport(void);
