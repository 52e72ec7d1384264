// The frame pipeline: the primitive pool and ordering tables, the frame
// start and finish events, conversion onto the display surface and
// presentation.
#pragma once

void ProcessScreenStart(void);
void ProcessScreenFinish(void);
