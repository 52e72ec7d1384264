// The shell: entry point, game window, idle message loop, frame driver, the
// 16 ms real-time clock and the pause and activation rules (see shell.h).
#include "shell/shell.h"

#include "display/display.h"
#include "display/frame.h"
#include "display/viewport.h"
#include "engine/events.h"
#include "engine/filesys.h"
#include "engine/heap.h"
#include "engine/scan.h"
#include "engine/task.h"
#include "engine/ticks.h"
#include "engine/winutils.h"
#include "framework/winmenu.h"
#include "media/nmp.h"
#include "platform/mmsystem.h"

// Start-up creates the window and the engine heap, then a loop dispatches one queued message per
// pass or, when the queue is empty, runs one frame or sleeps. A frame goes through system events,
// screen-start events, viewports and screen-finish events in that order. A periodic timer advances
// counters from its own thread, so those counters and the active and paused flags are atomic.
// Window messages set the flags that decide between drawing and sleeping. Destroying the window
// clears hwndApp and bAppRunning, which stops the current frame and then the loop.
const char szAppName[] = "Quelfire";
HINSTANCE hInstApp = nullptr;
HWND hwndApp = nullptr;
HMENU hmenuApp = nullptr;
int bAppRunning = 0;
std::atomic<int> bAppActive{1};
std::atomic<int> bAppPaused{0};
int bAppGDIActive = 0;
int nAppInMenu = 0;
int bMenuDidPauseMovie = 0;
int bInClientWindow = 0;
// Counted down by the 16 ms timer callback: 120 ticks are about 1.9 seconds of active, unpaused
// time before MessageLoopPass creates the main task.
std::atomic<int> nShowDevelopLogo{120};
ITask* roottask = nullptr;
uint32_t __memorysize = kHeapSize;
void* _SysMem = nullptr;
int nLButtonDownCount = 0, nLButtonUpCount = 0, nRButtonDownCount = 0, nRButtonUpCount = 0;
int bLButtonDown = 0, bRButtonDown = 0;
// WM_GAMEEXIT stores the code here, and WM_DESTROY posts it with the quit message; an exit through
// the menu leaves it 0.
int nAppExitCode = 0;

namespace {

constexpr const char* kStartCaption = "Zov95 Oved Irozad";

HGLOBAL hSysMem = nullptr;  // the global-memory handle behind _SysMem
MSG lastMsg{};              // the last message taken from the queue
UINT gameTimerId = 0;

// The system events run the kernel's and the display's per-frame work.
void EvSystemTimerTick(intptr_t, intptr_t) { ProcessSystemTimerTick(); }
void EvTickTick(intptr_t, intptr_t) { ProcessTickTick(); }
void EvInput(intptr_t, intptr_t) { ProcessInput(); }
void EvScreenStart(intptr_t, intptr_t) { ProcessScreenStart(); }
void EvScreenFinish(intptr_t, intptr_t) { ProcessScreenFinish(); }

bool IsForeground(HWND hwnd) { return GetForegroundWindow() == hwnd; }

// Takes one from a count-down shared with the window thread, never below 0:
// the count is decremented only if it still holds the non-zero value read, so
// a store of 0 from the other thread in between cannot make it wrap.
template <typename T>
void CountDown(std::atomic<T>& counter) {
  T value = counter.load(std::memory_order_relaxed);
  // A failed exchange reloads value, so the test for zero is repeated on what the other thread
  // stored.
  while (value != 0 && !counter.compare_exchange_weak(value, T(value - 1), std::memory_order_relaxed)) {
  }
}

// Sign-extended halves of a packed position: a window left of or above the
// screen's origin has negative coordinates.
int LowSigned(LPARAM v) { return int16_t(LOWORD(uintptr_t(v))); }
// A high half of 0xFFF0 gives -16 here, where HIWORD alone would give 65520.
int HighSigned(LPARAM v) { return int16_t(HIWORD(uintptr_t(v))); }

// The game's callback sees the command first, and 101 and 200 are handled here only when it
// returns zero. GDI mode surrounds the whole command so that a message box can be seen over the
// game's picture.
void OnCommand(HWND hwnd, int command) {
  EnableGDI(TRUE);
  if (!GameMenuCallback(hwndApp, command)) {
    if (command == 101) {
      if (ConfirmBox(hwnd, "Are you sure you want to exit?")) DestroyWindow(hwnd);
    } else if (command == 200) {
      if (nViewportFlags & VPF_ALLOWSWITCH) DDSwitchFullScreen();
    }
  }
  // With FALSE this only clears a flag, so it needs no window even if the command destroyed it.
  EnableGDI(FALSE);
}

void OnActivateApp(HWND hwnd, WPARAM active) {
  bAppActive = (active != 0 && IsForeground(hwnd) && !IsIconic(hwnd)) ? 1 : 0;
  if (!bAppActive) {
    // A button released while another window has the mouse never reaches
    // this one; forget the held buttons so no trigger stays pulled.
    bLButtonDown = 0;
    bRButtonDown = 0;
  }
  if (!IsForeground(hwnd)) {
    bAppPaused = 1;
    return;
  }
  // Surfaces come back before the pause is lifted, because frames draw into them as soon as it is.
  // If restoring fails, the current mode is set up again. The foreground is tested again after
  // either attempt, so the pause stays if another window has come forward meanwhile.
  if (bAppPaused && bAppActive) {
    if (DDRestoreSurfaces()) {
      if (IsForeground(hwnd)) bAppPaused = 0;
    } else if (IsForeground(hwnd)) {
      if (nFullScreen)
        DDSetMode(1, nFullScrnWid, nFullScrnHgt, nFullScrnBpp);
      else
        DDSetMode(0, nGameScrnWid, nGameScrnHgt, nGameScrnBpp);
      if (IsForeground(hwnd)) bAppPaused = 0;
    }
  }
}

void OnSize(HWND hwnd, WPARAM kind, LPARAM size) {
  // Interim sizes from start-up or a mode change must not overwrite the remembered window size.
  if (!bAppRunning || bChangingMode) return;
  if (kind == SIZE_MINIMIZED) {
    bAppPaused = 1;
  } else if (kind == SIZE_RESTORED && nFullScreen) {
    // During a menu loop EnableMenu has its own style and position in force, which this would
    // undo.
    if (nAppInMenu == 0) {
      SetWindowLong(hwnd, GWL_STYLE, LONG(kGameWindowStyle));
      PositionGameWindow();
    }
  } else if (kind == SIZE_RESTORED || kind == SIZE_MAXIMIZED) {
    nOutScrnWid = nWindowScrnWid = LOWORD(uintptr_t(size));
    nOutScrnHgt = nWindowScrnHgt = HIWORD(uintptr_t(size));
    CalcScreenRects();
  }
}

}  // namespace

// ------------------------------------------------------------------ entry

int WinMain(HINSTANCE hInstance, HINSTANCE, const char*, int) {
  int code = 0;
  // A failed start-up skips klSYSTEM_Deinit; klSYSTEM_Init releases its own block when it fails.
  if (!AppStartUp(hInstance, &code)) return code;
  code = RunMessageLoop();
  klSYSTEM_Deinit();
  return code;
}

bool AppStartUp(HINSTANCE hInstance, int* exitCode) {
  *exitCode = 0;
  HWND running = FindWindow(szAppName, nullptr);
  if (running) {
    if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    return false;
  }

  hInstApp = hInstance;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = AppWndProc;
  wc.hInstance = hInstance;
  wc.hIcon = LoadIcon(hInstance, "AppIcon");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = szAppName;
  if (!RegisterClass(&wc)) {
    MessageBox(nullptr, "Faile to register class.", kStartCaption, MB_OK);
    *exitCode = 1;
    return false;
  }

  // The style makes the window visible at once, so it is created left of the primary screen.
  hwndApp = CreateWindowEx(WS_EX_APPWINDOW, szAppName, szAppName, kGameWindowStyle, -1024, 0, 0, 0, nullptr,
                           nullptr, hInstance, nullptr);
  if (!hwndApp) {
    MessageBox(nullptr, "Faile to open window.", kStartCaption, MB_OK);
    *exitCode = 1;
    return false;
  }

  plat::SetDialogTemplates(AppDialogs, kAppDialogCount);
  hmenuApp = LoadMenu(hInstance, "AppMenu");
  if (!hmenuApp) MessageBox(nullptr, "Faile to load menu resource.", kStartCaption, MB_OK);
  SetMenu(hwndApp, hmenuApp);

  if (!klSYSTEM_Init()) {
    MessageBox(nullptr, "Not enough memory to start.", kStartCaption, MB_OK);
    DestroyWindow(hwndApp);
    *exitCode = 1;
    return false;
  }
  // Set last: messages sent during window creation and engine start-up find it 0, which keeps the
  // move, size, activation and cursor handlers idle.
  bAppRunning = 1;
  return true;
}

// ----------------------------------------------------------- message loop

bool MessageLoopPass(void) {
  MSG& msg = lastMsg;
  // The null test keeps later passes from creating a second main task.
  if (nShowDevelopLogo == 0 && roottask == nullptr) roottask = CreateITask(TASK_MAIN, nullptr, 0, 0);

  if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    // A message is known to be waiting, so this does not block; it returns 0 for WM_QUIT.
    if (!GetMessage(&msg, nullptr, 0, 0)) return false;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  } else if (bAppPaused) {
    WaitMessage();
  } else if (bAppActive || nFullScreen == 0) {
    // An inactive program still runs frames in a window, but sleeps in full screen.
    klSYSTEM_GameLoop();
  } else {
    WaitMessage();
  }
  return true;
}

int RunMessageLoop(void) {
  while (MessageLoopPass() && bAppRunning) {
  }
  // The loop also ends as soon as the window is destroyed, before the quit
  // message that destruction posted is taken; that message carries the code.
  if (lastMsg.message != WM_QUIT) PeekMessage(&lastMsg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  return lastMsg.message == WM_QUIT ? int(lastMsg.wParam) : 0;
}

// ------------------------------------------------------------ the frame

void klSYSTEM_GameLoop(void) {
  if ((lpFrontBuffer && lpFrontBuffer->IsLost() == DDERR_SURFACELOST) ||
      (lpBackBuffer && lpBackBuffer->IsLost() == DDERR_SURFACELOST)) {
    if (!DDRestoreSurfaces()) {
      // Pausing makes the loop sleep instead of retrying on every pass; OnActivateApp tries again
      // on activation.
      bAppPaused = 1;
      return;
    }
  }
  // Any step may end the program (Exit from a task, a missing data file);
  // the rest of that frame then leaves the destroyed window alone.
  ProcessEvents(EVLIST_SYSTEM);
  if (!hwndApp) return;
  ProcessEvents(EVLIST_SCREEN_START);
  if (!hwndApp) return;
  PrepareViewports();
  if (!hwndApp) return;
  ProcessViewports();
  if (!hwndApp) return;
  ProcessEvents(EVLIST_SCREEN_FINISH);
}

// ---------------------------------------------------- start-up, shut-down

BOOL klSYSTEM_Init(void) {
  // The handle is kept beside the locked pointer because unlocking and freeing take the handle.
  hSysMem = GlobalAlloc(GHND, __memorysize);
  _SysMem = hSysMem ? GlobalLock(hSysMem) : nullptr;
  if (!_SysMem) {
    if (hSysMem) GlobalFree(hSysMem);
    hSysMem = nullptr;
    return FALSE;
  }
  GlobalMemoryInit(_SysMem, __memorysize);
  TResourceInit(kResourcePoolSize);
  ViewportOpen(0, 3000);
  CDInit();

  CreateIEvent(EVLIST_SYSTEM, EvSystemTimerTick, 0, -31767);
  CreateIEvent(EVLIST_SYSTEM, EvTickTick, 0, -30767);
  CreateIEvent(EVLIST_SYSTEM, EvInput, 0, -28767);
  CreateIEvent(EVLIST_SCREEN_START, EvScreenStart, 0, 0);
  CreateIEvent(EVLIST_SCREEN_FINISH, EvScreenFinish, 0, 0);

  KEResetSystemTimers();
  // Started after the timer reset, so no tick is counted before it.
  SetGameTimerCallback(16);
  return TRUE;
}

void klSYSTEM_Deinit(void) {
  NMPClose();
  SetGameTimerCallback(0);
  ViewportClose();
  if (_SysMem) {
    GlobalUnlock(hSysMem);
    GlobalFree(hSysMem);
    hSysMem = nullptr;
    _SysMem = nullptr;
  }
}

// -------------------------------------------------------------- the clock

void SetGameTimerCallback(int periodMs) {
  // The old timer goes first, since two running together would count time twice as fast. A period
  // of 0 only stops it.
  if (gameTimerId) {
    timeKillEvent(gameTimerId);
    gameTimerId = 0;
  }
  if (periodMs) gameTimerId = timeSetEvent(UINT(periodMs), 10, GameTimerCallback, 0, TIME_PERIODIC);
}

void GameTimerCallback(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  // Time spent in these states is not made up later, so the game resumes where it stopped.
  if (!bAppActive || bChangingMode || bAppPaused) return;
  RealTimerTickOver.fetch_add(1, std::memory_order_relaxed);
  CountDown(GameSyncCounter);
  CountDown(nShowDevelopLogo);
}

void PauseGame(void) { bAppPaused = 1; }

void UnPauseGame(void) {
  // In the background the request is ignored, and the pause stays until a later call or
  // OnActivateApp lifts it.
  if (hwndApp && IsForeground(hwndApp)) bAppPaused = 0;
}

// ------------------------------------------------------ GDI and menu mode

void EnableGDI(BOOL enable) {
  bAppGDIActive = enable;
  if (!enable) return;
  // GDI cannot draw on a Mode X surface, so that mode is left first. The flip then shows the
  // surface GDI writes to, and in full screen the front picture is copied to the back buffer so
  // that both match.
  DDSCAPS caps{};
  if (lpFrontBuffer && lpFrontBuffer->GetCaps(&caps) == DD_OK && (caps.dwCaps & DDSCAPS_MODEX))
    DDSetMode(0, nGameScrnWid, nGameScrnHgt, nGameScrnBpp);
  if (lpdd) lpdd->FlipToGDISurface();
  if (nFullScreen && lpBackBuffer && lpFrontBuffer)
    lpBackBuffer->Blt(nullptr, lpFrontBuffer, nullptr, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
}

// Calls nest: two enters and two leaves count 1, 2, 1, 0, and only the first and last do any work.
// A leave at 0 is ignored, so the count cannot go negative.
void EnableMenu(BOOL enter) {
  if (enter) {
    if (++nAppInMenu != 1) return;
    EnableGDI(TRUE);
    if (nFullScreen) {
      SetWindowLong(hwndApp, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE));
      SetWindowPos(hwndApp, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                   SWP_NOREDRAW | SWP_NOZORDER);
      DrawMenuBar(hwndApp);
      RedrawWindow(hwndApp, nullptr, nullptr, RDW_FRAME);
    }
  } else {
    if (nAppInMenu == 0 || --nAppInMenu != 0) return;
    EnableGDI(FALSE);
    if (nFullScreen) {
      SetWindowLong(hwndApp, GWL_STYLE, LONG(kGameWindowStyle));
      PositionGameWindow();
    }
  }
}

// ------------------------------------------------------ window procedure

LRESULT AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      hwndApp = nullptr;
      bAppRunning = 0;
      PostQuitMessage(nAppExitCode);
      break;

    case WM_GAMEEXIT:
      // The game's Exit, taken from the queue once the frame that asked for
      // it has run to its end.
      nAppExitCode = int(wParam);
      DestroyWindow(hwnd);
      return 0;

    case WM_MOVE:
      // In full screen the remembered window position must survive for the return to a window.
      if (bAppRunning && !bChangingMode && !nFullScreen) {
        nWindowXPos = LowSigned(lParam);
        nWindowYPos = HighSigned(lParam);
        CalcScreenRects();
      }
      break;

    case WM_SIZE:
      OnSize(hwnd, wParam, lParam);
      break;

    case WM_PAINT: {
      DDRePaintScreen();
      PAINTSTRUCT ps;
      // This pair validates the window. Without it Windows would keep reporting WM_PAINT, the
      // queue would never look empty and no frame would run.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }

    case WM_CLOSE:
      // Closing takes the same path as the Exit command, with its confirmation; returning 0 stops
      // DefWindowProc from destroying the window regardless.
      SendMessage(hwnd, WM_COMMAND, 101, 0);
      return 0;

    case WM_ERASEBKGND:
      // Keeps the black class brush from wiping the picture before it is repainted.
      if (bValidFrame) return 0;
      break;

    case WM_ACTIVATEAPP:
      if (bAppRunning) OnActivateApp(hwnd, wParam);
      break;

    case WM_SETCURSOR:
      if (bAppRunning && IsForeground(hwnd) && bAppActive && nAppInMenu == 0 && bInClientWindow) {
        SetCursor(nullptr);
        return 0;
      }
      break;

    case WM_NCMOUSEMOVE:
      bInClientWindow = 0;
      break;

    case WM_NCLBUTTONDOWN:
      if (nFullScreen) return 0;
      break;

    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // DefWindowProc would turn F10 or Alt into menu activation and Alt+F4 into a close.
      return 0;

    case WM_COMMAND:
      OnCommand(hwnd, LOWORD(wParam));
      return 0;

    case WM_SYSCOMMAND:
      switch (LOWORD(wParam)) {
        case SC_KEYMENU:
        case SC_SCREENSAVE:
        case SC_MONITORPOWER:
          // Play by joystick gives no keyboard or mouse input, so the screen saver and display
          // power-down are refused.
          return 0;
      }
      break;

    case WM_INITMENUPOPUP:
      // Refreshed whenever a popup opens; one without item 200 is left unchanged.
      if (nViewportFlags & VPF_ALLOWSWITCH)
        CheckMenuItem(reinterpret_cast<HMENU>(wParam), 200, MF_BYCOMMAND | (nFullScreen ? MF_CHECKED : MF_UNCHECKED));
      break;

    case WM_MOUSEMOVE:
      bInClientWindow = 1;
      break;

    case WM_LBUTTONDOWN:
      // The count keeps a press and release that both arrive between two frames, which the held
      // flag alone would lose.
      nLButtonDownCount++;
      bLButtonDown = 1;
      break;
    case WM_LBUTTONUP:
      nLButtonUpCount++;
      bLButtonDown = 0;
      break;
    case WM_RBUTTONDOWN:
      nRButtonDownCount++;
      bRButtonDown = 1;
      break;
    case WM_RBUTTONUP:
      nRButtonUpCount++;
      bRButtonDown = 0;
      break;

    case WM_ENTERMENULOOP:
      // The flag records who paused, so a movie already paused before the menu opened stays paused
      // afterwards.
      if (NMPIsMoviePlaying() && !NMPIsPaused()) {
        NMPPause(1);
        bMenuDidPauseMovie = 1;
      } else {
        bMenuDidPauseMovie = 0;
      }
      // Attached before EnableMenu, which redraws the menu bar in full screen.
      SetMenu(hwnd, hmenuApp);
      EnableMenu(TRUE);
      break;

    case WM_EXITMENULOOP:
      if (NMPIsMoviePlaying() && NMPIsPaused() && bMenuDidPauseMovie) NMPPause(0);
      if (nFullScreen) SetMenu(hwnd, nullptr);
      EnableMenu(FALSE);
      break;

    case WM_ENTERSIZEMOVE:
      VidToSysCopy();
      break;

    case WM_PALETTECHANGED:
      // wParam names the window that changed the palette, so the program's own changes do not
      // pause it.
      if (reinterpret_cast<HWND>(wParam) != hwnd && !nFullScreen) bAppPaused = 1;
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
