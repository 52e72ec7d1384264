// The credits pages after a game: the page sequence that the render-time
// drawing follows. Not written yet; its stand-ins are in stubs_flow.cpp.
#pragma once

// 0 not started; 1, 3, 5 a page scrolls; 2, 4, 6 a page has ended; -1 all
// pages shown.
extern int CreditsState;
extern int curScrollPos, maxScrollPos;

// Prepares the next page.
void initCreditScreen(void);
