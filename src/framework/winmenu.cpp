// The game's window-menu hooks. Until the game arrives the menu callback
// leaves every command to the shell, and the start-up display mode is a
// window of the game's size.
#include "framework/winmenu.h"

#include "display/display.h"

int GameMenuCallback(HWND, int) { return 0; }

void DefaultModeCallback(void) { DDSetMode(0, 320, 240, 16); }
