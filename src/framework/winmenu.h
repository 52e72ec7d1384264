// The game's hooks called by the shell and the display: the window-menu
// commands, the start-up display mode and the about box's procedure; and the
// request by which Exit ends the program.
#pragma once

#include "platform/win32.h"

// Exit's request to end the program, posted to the game window with the exit
// status in wParam (0, or 1 once a start-up check has failed). The shell
// destroys the window when it takes the message from the queue, so the frame
// in which Exit was chosen runs to its end on a live window.
constexpr UINT WM_GAMEEXIT = WM_USER + 0x101;

// The status Exit ends the program with: 0, or 1 once a start-up check has
// failed (set by the first task before it asks for Exit).
extern int nExitStatus;

// A skip request for the playing movie (command 103); the movie's frame
// callback consumes and clears it.
extern int bSkipMovie;

// Handles a window-menu command; non-zero when it was handled.
int GameMenuCallback(HWND hwnd, int command);
// Sets the display mode the program starts in; the program wires it into the
// display's pDefaultModeCallback, which the display's start-up calls once.
void DefaultModeCallback(void);
// The dialog procedure of the about box "AppAbout".
BOOL AppAbout(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
