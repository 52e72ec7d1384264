// The credits pages: three pages whose text scrolls up from y 180 to the
// page's end, one pixel a drawn frame. initCreditScreen moves the sequence
// on; the drawing in blitCreditScreens scrolls the text and asks for the
// next page when one has ended.
#include "game/credits.h"

#include <cstdint>

#include "engine/misc.h"
#include "framework/gameloop.h"
#include "framework/gamehooks.h"
#include "framework/gun.h"
#include "game/blit.h"
#include "game/game.h"
#include "game/gfx.h"

int CreditsState = 0;
int curScrollPos = 0;
int maxScrollPos = 0;
int peoplePicked[6];
const int people[6] = {0, 40, 80, 120, 160, 200};

namespace {

constexpr int kScrollStart = 180;
// The y at which each page's text has scrolled out.
constexpr int kPageEnd[3] = {-688, -399, -327};

}  // namespace

void initCreditScreen(void) {
  if (CreditsState >= 6) {
    CreditsState = -1;
    return;
  }
  if (CreditsState == 0 || CreditsState == 2 || CreditsState == 4) {
    curScrollPos = kScrollStart;
    maxScrollPos = kPageEnd[CreditsState / 2];
    ++CreditsState;
  }
  vbltimer[0] = vbltimer[1] = 0;
  vbltimer[2] = VBLcounter;
  ClearGuns();
}

void runCreditScreen(void) {
  if (curScrollPos < maxScrollPos) {
    ++curScrollPos;
    return;
  }
  ++CreditsState;
  initCreditScreen();
}

void makePeople(void) {
  for (int& f : peoplePicked) f = 0;
  for (int i = 0; i < 6; ++i) {
    unsigned n = ((unsigned(RandomNumber()) & 0xFFFFu) + VBLcounter) % 6u;
    if (peoplePicked[n]) {
      n = 0;
      while (n < 6 && peoplePicked[n]) ++n;
    }
    peoplePicked[n] = 1;
  }
  curScrollPos = -139;
  maxScrollPos = 300;
}

// The credits viewports, which nothing makes: the page's scrolling text, and
// its two logo pictures.
void RID_Credit(Viewport* vp, RID*) { BlitCreditText(vp, int16_t(curScrollPos)); }

void RID_CreditLogo(Viewport* vp, RID*) { BlitCreditLogos(vp); }
