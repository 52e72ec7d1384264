// The error-text hook of the bundle loader: the game shows nothing.
#include "engine/rbh.h"

void SlateColourText(int /*colour*/, const char* /*format*/, ...) {}
