// Viewports and render items. Until the renderer arrives there are none.
#include "display/viewport.h"

void PrepareViewports(void) {}
void ProcessViewports(void) {}
