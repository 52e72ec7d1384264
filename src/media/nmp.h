// The movie player: one movie at a time, paced by its timer and its sound.
#pragma once

#include "platform/win32.h"

void NMPClose(void);
BOOL NMPIsMoviePlaying(void);
BOOL NMPIsPaused(void);
void NMPPause(int pause);
