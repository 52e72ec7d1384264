// The game's hooks called by the shell and the display: window-menu commands,
// the start-up display mode, and the about box.
#pragma once

#include "platform/win32.h"

// Handles a window-menu command; non-zero when it was handled.
int GameMenuCallback(HWND hwnd, int command);
