// The game's hooks called by the shell and the display: window-menu commands,
// the start-up display mode, and the about box.
#pragma once

#include "platform/win32.h"

// Handles a window-menu command; non-zero when it was handled.
int GameMenuCallback(HWND hwnd, int command);
// Sets the display mode the program starts in; called once by the display's
// start-up (declared with the display's hooks in display/display.h).
void DefaultModeCallback(void);
