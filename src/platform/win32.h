// The Windows face of the platform layer: the types, constants and calls of
// the window system, messages, menus, message boxes, cursor, global memory and
// time that the program is written against. Only what the program uses is
// declared; the layer beneath (window.cpp and the two implementations) gives
// these calls the behaviour and results the program relies on.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- base types
using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using ATOM = uint16_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using HRESULT = int32_t;  // results of the DirectDraw and DirectSound calls

// The fields take 4 + 2 + 2 + 8 = 16 bytes with no padding between them, so two values can be
// compared as plain memory.
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Each handle is a pointer to its own tag struct, so the compiler rejects a menu passed where a
// window is expected. Code that only passes handles along never needs the structs completed; the
// window core completes HWND__.
struct HWND__;
struct HMENU__;
struct HINSTANCE__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
struct HDC__;
struct HGLOBAL__;
using HWND = HWND__*;
using HMENU = HMENU__*;
using HINSTANCE = HINSTANCE__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HBRUSH = HBRUSH__*;
using HGDIOBJ = void*;
using HDC = HDC__*;
using HGLOBAL = HGLOBAL__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  LONG x, y;
};
// The right and bottom edges are exclusive. GetWindowRect fills right as x + width, so a window at
// x 10 that is 100 wide has right 110 and its last column is 109.
struct RECT {
  LONG left, top, right, bottom;
};
// hwnd is null for a message posted to the thread and for WM_QUIT. time and pt are stamped when
// the message is posted, not when it is read; pt is in screen pixels, unlike the client
// coordinates in the lParam of client mouse messages.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
// RegisterClass copies this struct and the text of the class name, so neither has to outlive the
// call. A class name and a window procedure are required.
struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};
// fErase is nonzero when the WM_ERASEBKGND handler returned 0, which leaves the background to the
// painter. rcPaint is the whole client area, as no smaller update region is tracked.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

// The result is unsigned. A coordinate that may be negative must be cast to int16_t after
// extraction: -5 is packed as 0xFFFB and reads as 65531 without the cast.
constexpr WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
// Both halves are cut to 16 bits before they are joined, so a negative low half cannot spill into
// the high one: MAKELPARAM(-1, 2) is 0x0002FFFF. The step through DWORD keeps the upper bits zero
// where LPARAM has 64.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return LPARAM(DWORD((WORD(lo)) | (DWORD(WORD(hi)) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return WPARAM(DWORD(MAKELPARAM(lo, hi))); }
// Resource names given as numbers.
inline const char* MAKEINTRESOURCE(int id) { return reinterpret_cast<const char*>(uintptr_t(WORD(id))); }

// ----------------------------------------------------------------- messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
// wParam is one of the SIZE_ kinds and lParam packs the client width and height, not those of the
// window.
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
// Never put in the queue by the core: it is made up from the window's invalid flag when nothing
// else matches, and it keeps coming back until BeginPaint clears that flag.
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// Made up from a flag that PostQuitMessage sets, so matching messages already queued are handed
// out first.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
// Sent, not queued, before the matching mouse move. The low word of lParam is the hit-test code,
// the high word the mouse message that caused it.
constexpr UINT WM_SETCURSOR = 0x0020;
// The WM_NC mouse messages carry screen coordinates in lParam and a hit-test code in wParam; the
// client ones carry client coordinates and held buttons.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// Replaces WM_KEYDOWN for F10 and for keys pressed while Alt is held. Bit 29 of lParam tells the
// two cases apart.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_PALETTECHANGED = 0x0311;
// Windows leaves the values from here up to 0x7FFF to a program's own window classes.
constexpr UINT WM_USER = 0x0400;

// WM_SIZE kinds
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND codes
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
// The low four bits of a WM_SYSCOMMAND wParam are not part of the code, so mask before comparing:
// 0xF093 & 0xFFF0 is 0xF090, this command.
constexpr UINT SC_MOUSEMENU = 0xF090;
constexpr UINT SC_KEYMENU = 0xF100;
constexpr UINT SC_RESTORE = 0xF120;
constexpr UINT SC_SCREENSAVE = 0xF140;
constexpr UINT SC_MONITORPOWER = 0xF170;

// Hit-test codes (WM_SETCURSOR, WM_NC* messages)
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTMENU = 5;

// PeekMessage
constexpr UINT PM_NOREMOVE = 0x0000;
// Without this bit PeekMessage leaves the message in place, and the next call with the same filter
// finds it again.
constexpr UINT PM_REMOVE = 0x0001;

// ----------------------------------------------------------- window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// This is the top bit, so a style held in a LONG turns negative; cast to DWORD before testing or
// masking it.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, one of which is WS_BORDER. Test it as (style & WS_CAPTION) == WS_CAPTION, or a window
// with only a border would count as captioned.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

// GetWindowLong and SetWindowLong know just these two indexes and return 0 for others.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

// ShowWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
// ShowWindow treats this like SW_SHOW: the window becomes visible and its rectangle stays as it
// is.
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// SetWindowPos
constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags switch parts of the call off, so flags of 0 move, resize and restack the window
// at once.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = nullptr;
// Special values for the insertAfter argument. They are compared and never dereferenced, as they
// do not point at a window record.
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));

// RedrawWindow
constexpr UINT RDW_INVALIDATE = 0x0001;
// Counts only together with RDW_INVALIDATE; alone it leaves the window untouched.
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_FRAME = 0x0400;

// GetSystemMetrics
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
// Caption, border and frame sizes all come back as 0, because decorations lie outside the emulated
// rectangle.
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;

// ------------------------------------------------------------------- menus
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_STRING = 0x0000;
// Zero names the absence of MF_CHECKED, so it cannot be tested with &. Test for MF_CHECKED
// instead; the same goes for MF_ENABLED and MF_GRAYED.
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// ----------------------------------------------------------- message boxes
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
// The icon is a number in bits 4 to 7, not a set of flags: 0x30 contains the bits of both 0x10 and
// 0x20. Mask with 0xF0 and compare, or a warning passes for an error.
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// ----------------------------------------------------- resources and GDI
inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
// Sharing a number with IDC_ARROW is harmless, as cursors and icons are looked up separately.
inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(32512);
constexpr int BLACK_BRUSH = 4;

// ------------------------------------------------------------ global memory
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
// In Windows a moveable block is reached through GlobalLock, while the fixed kind below gives a
// handle that is itself the pointer.
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// ==================================================================== calls
// Window class and window
ATOM RegisterClass(const WNDCLASS* wc);
// WM_CREATE reaches the window procedure before this returns, so the handler cannot rely on a
// variable the caller fills from the result.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND FindWindow(const char* className, const char* title);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL IsIconic(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL UpdateWindow(HWND hwnd);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
int GetSystemMetrics(int index);
BOOL RedrawWindow(HWND hwnd, const RECT* update, void* region, UINT flags);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// Messages
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Returns FALSE for WM_QUIT and also when hwnd is no longer a live window, which ends a loop that
// waits on it. There is no -1 result.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the window procedure before returning, ahead of anything queued, whereas PostMessage waits
// its turn.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Menus. LoadMenu finds the menu among the program's resources (resources.h).
HMENU LoadMenu(HINSTANCE instance, const char* name);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
BOOL DestroyMenu(HMENU menu);

// Cursor, icons and brushes
HCURSOR SetCursor(HCURSOR cursor);
// Moves a counter rather than setting a state, so hides and shows must be paired.
int ShowCursor(BOOL show);
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HICON LoadIcon(HINSTANCE instance, const char* name);
HGDIOBJ GetStockObject(int object);

// Message boxes: the result is IDOK, IDYES or IDNO (IDNO also when a Yes/No
// box is closed without a choice).
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Global memory
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);

// Time: milliseconds of the layer's clock since the program started.
DWORD GetTickCount();
void Sleep(DWORD ms);
