// The shell of the program: the entry point, the game window and its
// procedure, the idle message loop that runs a frame whenever no message is
// waiting, engine start-up and shut-down, the frame driver, the 16 ms
// real-time clock, and the pause, activation, GDI and menu-mode rules.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/win32.h"

struct ITask;

// The style of the game window in a window and between menu loops.
constexpr DWORD kGameWindowStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;

extern const char szAppName[];
extern HINSTANCE hInstApp;
extern HWND hwndApp;
extern HMENU hmenuApp;
extern int bAppRunning;
extern std::atomic<int> bAppActive;
extern std::atomic<int> bAppPaused;
extern int bAppGDIActive;
extern int nAppInMenu;
extern int bMenuDidPauseMovie;
extern int bInClientWindow;
extern std::atomic<int> nShowDevelopLogo;
extern ITask* roottask;
extern uint32_t __memorysize;
extern void* _SysMem;
extern int nLButtonDownCount, nLButtonUpCount, nRButtonDownCount, nRButtonUpCount;
// (bLButtonDown and bRButtonDown, defined here, are declared with the mouse
// scan in engine/scan.h.)

// The program's resources: the menu "AppMenu", and the dialog templates
// (the about box "AppAbout"), which start-up hands to the dialog face.
extern const plat::ResourceModule AppResources;
constexpr int kAppDialogCount = 1;
extern const plat::DialogTemplate AppDialogs[kAppDialogCount];

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow);
// The start of WinMain: the single-instance check, the window class, the
// window, its menu and engine start-up. False when the program is to end at
// once, with the code to end with: 0 after handing over to a running copy,
// 1 when the class, the window or the engine heap could not be had.
bool AppStartUp(HINSTANCE hInstance, int* exitCode);
LRESULT AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Engine start-up; FALSE when the heap block cannot be had.
BOOL klSYSTEM_Init(void);
void klSYSTEM_GameLoop(void);
void klSYSTEM_Deinit(void);
// One pass of the message loop; false once WM_QUIT has been taken.
bool MessageLoopPass(void);
// Runs the message loop while the program runs; returns the exit code.
int RunMessageLoop(void);
void SetGameTimerCallback(int periodMs);
void GameTimerCallback(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);
void PauseGame(void);
void UnPauseGame(void);
void EnableGDI(BOOL enable);
void EnableMenu(BOOL enter);
