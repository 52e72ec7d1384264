// Pop-up numbers (see postit.h).
#include "game/postit.h"

#include "framework/gameloop.h"
#include "game/blit.h"

// Keeps a fixed set of pop-up entries: PostNum fills the one at curpost, HandlePostits frees by
// the VBLcounter clock, and BlitPostits draws those whose kind is not 0. Freeing clears only kind,
// so the other fields of a free entry are stale.
Postit postit[kPostits];
int curpost = 0;

void InitPostits(void) {
  for (Postit& p : postit) p.kind = 0;
  curpost = 0;
}

void PostNum(int x, int y, uint32_t value, int digits, int firstFrame, int) {
  Postit& p = postit[curpost];
  p.kind = 1;
  p.expiry = VBLcounter + kPostitTicks;
  p.x = x;
  p.y = y;
  p.value = value;
  p.text = nullptr;
  p.digits = digits;
  p.flags = 0;
  p.firstFrame = firstFrame;
  // Wraps from 9 to 0.
  curpost = (curpost + 1) % kPostits;
}

void HandlePostits(void) {
  // Reached when the clock has passed the expiry, also across the clock's
  // wrap.
  for (Postit& p : postit)
    if (p.kind != 0 && int32_t(VBLcounter - p.expiry) >= 0) p.kind = 0;
}

void BlitPostits(Viewport* vp) {
  for (const Postit& p : postit) {
    if (p.kind == 1)
      BlitNum(vp, 0, p.x, p.y, p.value, p.digits, p.flags, p.firstFrame, uint32_t(-1));
    else if (p.kind == 2)
      BlitString(vp, 0, p.x, p.y, p.text, p.firstFrame, uint32_t(-1));
  }
}
