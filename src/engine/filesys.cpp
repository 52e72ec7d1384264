// Disc file access. Until the disc is read the data drive is not chosen.
#include "engine/filesys.h"

void CDInit(void) {}
