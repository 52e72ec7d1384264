// STAND-INS for the screen layers of the render callback (declared in
// framework/gamehooks.h) whose modules are not written yet: each draws
// nothing, and the initials entry has nobody to enter. Each block names the
// module that will own it: when that module defines the same names, its
// block goes from here.
#include "framework/gamehooks.h"

// ---- doors and the card room ----

void blitTheCards(Viewport*) {}

// ---- the credits screens: the credits viewports' callbacks ----

void RID_Credit(Viewport*, RID*) {}
void RID_CreditLogo(Viewport*, RID*) {}
