// Background pictures and the transparent-movie merge. Until the movie work
// arrives there are no background pictures, and the merge converts the
// frame through the table as an opaque movie frame.
#include "media/background.h"

#include "display/ptranslate.h"

void NMPMerge(FramePixel* frame, void* surface, int pitch, const uint32_t* table, int) {
  DumpSurface16(frame, surface, table, pitch, kFrameWidth, kFrameHeight);
}
