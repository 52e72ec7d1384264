// Viewports and their render items: filled, called and drawn every frame.
#pragma once

void PrepareViewports(void);
void ProcessViewports(void);
