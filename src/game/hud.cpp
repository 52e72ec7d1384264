// The players' panels and heads-up display. Until they arrive the sprite
// list's per-frame hook does nothing.
#include "framework/gamehooks.h"

void BlitPlotCount(Viewport*) {}
