// The game's window-menu hook. Until the game arrives it leaves every command
// to the shell.
#include "framework/winmenu.h"

int GameMenuCallback(HWND, int) { return 0; }
