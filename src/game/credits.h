// The credits pages after a game: the page sequence that the render-time
// drawing (blitCreditScreens) follows, each page's scroll range, and the
// credits viewports' render callbacks (declared with the render hooks,
// framework/gamehooks.h), which nothing creates.
#pragma once

// 0 not started; 1, 3, 5 a page scrolls; 2, 4, 6 a page has ended; -1 all
// pages shown.
extern int CreditsState;
// y of the page's scrolling text, and the y at which the page ends.
extern int curScrollPos, maxScrollPos;

// Prepares the next page: state 0, 2 or 4 becomes the next page's state with
// its scroll range, 6 or above becomes -1; the room clocks restart and the
// guns are cleared.
void initCreditScreen(void);

// Nothing calls these. One scroll step the other way (up to the page's
// end, then the next page), and a shuffle of six picture slots.
void runCreditScreen(void);
void makePeople(void);
extern int peoplePicked[6];
extern const int people[6];
