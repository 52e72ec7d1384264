// The movie player. Until movies arrive no movie ever plays.
#include "media/nmp.h"

void NMPClose(void) {}
BOOL NMPIsMoviePlaying(void) { return FALSE; }
BOOL NMPIsPaused(void) { return FALSE; }
void NMPPause(int) {}
