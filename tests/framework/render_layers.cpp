// The game's screen layers that the render callback draws, as do-nothing
// stand-ins for the framework suites that link without the game: nothing is
// drawn and nobody is entering initials.
#include <cstdint>

#include "display/viewport.h"
#include "framework/gamehooks.h"

uint8_t blitCreds = 0;
void BlitQueryQuit(Viewport*) {}
void BlitQueryExit(Viewport*) {}
void DisplayHighScores(Viewport*, int) {}
int HandleHighScore(Viewport*) { return 0; }
void BlitContinueNum(Viewport*, int) {}
void BlitStats(Viewport*, int) {}
void BlitStarTally(Viewport*) {}
void blitCreditScreens(Viewport*) {}
void BlitCredits(Viewport*) { blitCreds = 0; }
void BuildTally(Viewport*) {}
void BlitMisc(Viewport*) {}
void blitTheCards(Viewport*) {}
void RID_Credit(Viewport*, RID*) {}
void RID_CreditLogo(Viewport*, RID*) {}
