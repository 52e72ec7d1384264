// The window core: the program's one top-level window, its class, geometry,
// painting and cursor, the message queue, DefWindowProc, and the system
// events (from the SDL2 or the headless implementation, through the Sys*
// calls of backend.h) turned into window messages. Menus are in menu.cpp.
//
// Coordinates are emulated screen pixels. The window's rectangle excludes
// any system decorations; its client area is the rectangle less the menu bar
// (kMenuBarHeight at the top) when a menu is attached.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/platform.h"

// A window record. Records are never freed while the process runs, so a
// handle kept after DestroyWindow still points at valid memory; every call
// checks that the handle is the live window before using it.
struct HWND__ {
  std::string className;
  WNDPROC proc = nullptr;
  // DefWindowProc sets this shape over the client area. Null hides the pointer there, unless the
  // program handles WM_SETCURSOR itself.
  HCURSOR classCursor = nullptr;
  DWORD style = 0;  // without WS_VISIBLE and WS_MINIMIZE, kept in the flags below
  DWORD exStyle = 0;
  std::string title;
  // The outer rectangle, menu bar included. Each place that sets width or height clamps it at
  // zero, so no later code meets a negative size.
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = false;
  // Separate from visible: SysMinimized changes this flag and leaves the rectangle alone, so
  // restoring has the old geometry at hand.
  bool iconic = false;
  HMENU menu = nullptr;
  bool invalid = false;       // WM_PAINT pending
  bool erasePending = false;  // WM_ERASEBKGND due at the next BeginPaint
  // Set before WM_DESTROY is sent, so a handler that calls DestroyWindow again gets FALSE instead
  // of recursing.
  bool destroying = false;
};

namespace plat {
namespace {

constexpr int kVkMenu = 0x12;
constexpr int kVkF4 = 0x73;
constexpr int kVkF10 = 0x79;
constexpr int kVkLMenu = 0xA4;
constexpr int kVkRMenu = 0xA5;
constexpr WPARAM kMkLButton = 0x0001;
constexpr WPARAM kMkRButton = 0x0002;

// Handles that are never looked into: distinct, non-null addresses.
char gArrowObject, gIconObject, gBrushObject, gDcObject;
HCURSOR ArrowCursor() { return reinterpret_cast<HCURSOR>(&gArrowObject); }

// Owns the class name. The name pointers inside wc are cleared at registration, since they belong
// to the caller; compare against name only.
struct ClassRecord {
  std::string name;
  WNDCLASS wc;
};

struct Core {
  std::vector<ClassRecord> classes;
  HWND main = nullptr;
  bool foreground = false;
  std::deque<MSG> queue;
  // A flag instead of a queue entry, so the quit waits behind queued messages and passes every
  // filter.
  bool quit = false;
  int quitCode = 0;
  POINT cursor{0, 0};
  int buttons = 0;  // bit 0 left, bit 1 right: held
  // Lets a drag that leaves the client area keep getting moves and its final button release.
  int capture = 0;  // buttons pressed in the client area and still held
  // Indexed by virtual key code; 0x80 means down and 0 means up.
  uint8_t keys[256] = {};
  uint8_t pressed[256] = {};  // went down since the last GetAsyncKeyState of that code
  HCURSOR cursorShape = ArrowCursor();
  int cursorCount = 0;
  // Remembers what was last passed on so that repeated SetCursor calls do not reach the video each
  // time.
  int cursorShown = -1;  // last state given to the video, -1 unknown
  // Only differences matter: WaitMessage compares two readings to notice messages that bypassed
  // the queue.
  uint64_t delivered = 0;  // messages delivered to the window procedure
};

Core g;
// Every window record ever made (see HWND__).
std::vector<std::unique_ptr<HWND__>> gRecords;

// Compares the pointer and never reads through it, so stale, remote or special handles may be
// passed in. Since the core holds one window, being live means being g.main.
HWND Live(HWND hwnd) { return hwnd != nullptr && hwnd == g.main ? hwnd : nullptr; }

// The window of another running instance. Its handle must not be dereferenced; callers test for it
// before Live and go through the Instance calls.
bool IsRemote(HWND hwnd) { return hwnd != nullptr && hwnd != g.main && InstanceIsRemote(hwnd); }

int MenuHeight(const HWND__* w) { return w->menu ? kMenuBarHeight : 0; }
int ClientWidth(const HWND__* w) { return std::max(0, w->width); }
int ClientHeight(const HWND__* w) { return std::max(0, w->height - MenuHeight(w)); }
// A window at (100, 50) with a menu has its client origin at (100, 50 + kMenuBarHeight); without
// one the two corners coincide.
POINT ClientOrigin(const HWND__* w) { return POINT{w->x, w->y + MenuHeight(w)}; }

// Calls the procedure directly, on top of whatever is running. The handler may destroy the window,
// so callers must check Live again before touching w. A null or dead handle yields 0.
LRESULT Send(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!Live(w) || !w->proc) return 0;
  ++g.delivered;
  return w->proc(w, msg, wParam, lParam);
}

// Does not check the handle; callers do. The cursor position is copied now, so later movement does
// not change a message already queued.
void Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = g.cursor;
  g.queue.push_back(m);
}

// Passes a complete snapshot, so it must run after each change to a field the view shows. A null
// or dead window leaves the view at its defaults, which is how DestroyWindow takes the window
// away.
void SyncView(const HWND__* w) {
  WindowView v;
  if (w != nullptr && Live(const_cast<HWND>(w))) {
    v.exists = true;
    v.visible = w->visible;
    v.decorated = (w->style & WS_CAPTION) == WS_CAPTION;
    v.title = w->title;
    v.x = w->x;
    v.y = w->y;
    v.width = w->width;
    v.height = w->height;
    v.menu = w->menu;
  }
  GetVideo().Sync(v);
}

// What a change of rectangle or menu did to the client area, told as Windows
// tells it: WM_MOVE with the client origin, then WM_SIZE with its size.
struct ClientGeometry {
  POINT origin;
  int width, height;
};
ClientGeometry GeometryOf(const HWND__* w) { return {ClientOrigin(w), ClientWidth(w), ClientHeight(w)}; }

// The caller takes the old geometry first, changes the window, calls SyncView and then this.
// Attaching a menu moves the client origin down and shortens the area by kMenuBarHeight, so both
// messages go out; a plain move sends only WM_MOVE.
void NotifyGeometry(HWND w, const ClientGeometry& before) {
  if (!Live(w)) return;
  ClientGeometry now = GeometryOf(w);
  if (now.origin.x != before.origin.x || now.origin.y != before.origin.y) {
    Send(w, WM_MOVE, 0, MAKELPARAM(now.origin.x, now.origin.y));
  }
  // The WM_MOVE handler may have destroyed or resized the window, so both liveness and geometry
  // are read again before sizes are compared.
  if (!Live(w)) return;
  now = GeometryOf(w);
  if (now.width != before.width || now.height != before.height) {
    Send(w, WM_SIZE, w->iconic ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(now.width, now.height));
  }
}

void SetVisible(HWND w, bool visible) {
  if (w->visible == visible) return;
  w->visible = visible;
  // A window coming into view has to be painted whole. Hiding keeps any pending paint, which
  // TakeMessage holds back until the window is visible again.
  if (visible) w->invalid = w->erasePending = true;
  SyncView(w);
}

void Activate(HWND w) {
  if (!Live(w) || g.foreground) return;
  // Set before sending, so a handler that asks for the foreground window gets the right answer and
  // a nested activation stops at the test above.
  g.foreground = true;
  Send(w, WM_ACTIVATEAPP, TRUE, 0);
}

void UpdateCursorShown() {
  // Returning without recording anything leaves cursorShown as it was, so a call after startup
  // still passes the state on.
  if (!IsStarted()) return;
  // Both conditions are needed. One ShowCursor(FALSE) from 0 gives -1 and hides the pointer even
  // with a shape set; a null shape hides it whatever the count.
  int shown = (g.cursorShape != nullptr && g.cursorCount >= 0) ? 1 : 0;
  if (shown == g.cursorShown) return;
  g.cursorShown = shown;
  GetVideo().SetCursorShown(shown != 0);
}

// ---- the queue

bool InFilter(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  // Thread messages have a null hwnd, so a filter on a window skips them, while a null filter
  // accepts everything.
  if (hwnd != nullptr && m.hwnd != hwnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

// The next message for the filter: a queued one in order; else WM_QUIT when
// quitting (whatever the filter); else WM_PAINT for an invalid window.
bool TakeMessage(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  // Scans from the front, so order is kept among messages that match, and those that do not match
  // stay queued in their places.
  for (auto it = g.queue.begin(); it != g.queue.end(); ++it) {
    if (InFilter(*it, hwnd, lo, hi)) {
      // Copied before the erase, which invalidates the iterator.
      MSG m = *it;
      if (remove) g.queue.erase(it);
      if (out) *out = m;
      return true;
    }
  }
  MSG m{};
  m.time = GetTickCount();
  m.pt = g.cursor;
  if (g.quit) {
    m.message = WM_QUIT;
    m.wParam = WPARAM(g.quitCode);
    // Each quit request is delivered once. A peek without removal leaves the flag, so the quit is
    // found again.
    if (remove) g.quit = false;
    if (out) *out = m;
    return true;
  }
  HWND w = g.main;
  if (w && w->invalid && w->visible) {
    m.hwnd = w;
    m.message = WM_PAINT;
    if (InFilter(m, hwnd, lo, hi)) {
      if (out) *out = m;  // stays pending until the window is validated
      return true;
    }
  }
  return false;
}

// System events arrive through the Sys calls, and several of those send messages at once. The
// window procedure can therefore run inside PeekMessage, GetMessage or WaitMessage, before any
// message is returned.
void PumpSystem() {
  InstanceServe();
  GetVideo().Pump();
}

enum class Hit { None, Client, Menu };

// Edges are half open: a window at x 10 with width 100 takes 10 to 109. Without a menu mh is 0, so
// the menu test can never succeed and the client area starts at w->y.
Hit HitTest(const HWND__* w, int x, int y) {
  if (!w->visible || w->iconic) return Hit::None;
  if (x < w->x || x >= w->x + w->width) return Hit::None;
  int mh = MenuHeight(w);
  if (y >= w->y && y < w->y + mh) return Hit::Menu;
  if (y >= w->y + mh && y < w->y + w->height) return Hit::Client;
  return Hit::None;
}

// During a captured drag the point may lie outside the client area, with negative values packed as
// 16-bit halves; readers must sign-extend them.
LPARAM ClientPoint(const HWND__* w) {
  POINT o = ClientOrigin(w);
  return MAKELPARAM(g.cursor.x - o.x, g.cursor.y - o.y);
}

// Shows the buttons after the change. A left press includes its own flag, while the left release
// no longer does.
WPARAM ButtonWord() {
  return ((g.buttons & 1) ? kMkLButton : 0) | ((g.buttons & 2) ? kMkRButton : 0);
}

// Looks at the general Alt code and both sided ones, since either kind may be the one recorded.
bool AltHeld() {
  return ((g.keys[kVkMenu] | g.keys[kVkLMenu] | g.keys[kVkRMenu]) & 0x80) != 0;
}

}  // namespace

// ===================================================== the core (backend.h)

HWND MainWindow() { return g.main; }

LRESULT SysSend(UINT msg, WPARAM wParam, LPARAM lParam) { return Send(g.main, msg, wParam, lParam); }

void SysPost(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g.main) Post(g.main, msg, wParam, lParam);
}

void SysFocus(bool gained) {
  HWND w = g.main;
  // Repeated reports of the same state stop here, so the program sees one WM_ACTIVATEAPP per
  // change.
  if (!w || g.foreground == gained) return;
  g.foreground = gained;
  Send(w, WM_ACTIVATEAPP, gained ? TRUE : FALSE, 0);
}

// Order matters to the program: going down it hears of the size and then of lost activation;
// coming back, size first and then activation. SysFocus reads g.main again, so a handler that
// destroys the window in between does no harm.
void SysMinimized(bool minimized) {
  HWND w = g.main;
  if (!w || w->iconic == minimized) return;
  w->iconic = minimized;
  if (minimized) {
    Send(w, WM_SIZE, SIZE_MINIMIZED, 0);
    SysFocus(false);
  } else {
    w->invalid = w->erasePending = true;
    Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(w), ClientHeight(w)));
    SysFocus(true);
  }
}

void SysMoved(int x, int y) {
  HWND w = g.main;
  if (!w) return;
  ClientGeometry before = GeometryOf(w);
  // A report of the position the core already holds ends here, which keeps a move made by the
  // program from being announced a second time.
  if (w->x == x && w->y == y) return;
  w->x = x;
  w->y = y;
  SyncView(w);  // the implementation's view follows the core's rectangle
  NotifyGeometry(w, before);
}

// The arguments measure the client area, so the menu bar is added back: a client height of 480
// with a menu is stored as 480 + kMenuBarHeight.
void SysClientSized(int width, int height) {
  HWND w = g.main;
  if (!w) return;
  ClientGeometry before = GeometryOf(w);
  if (ClientWidth(w) == std::max(0, width) && ClientHeight(w) == std::max(0, height)) return;
  w->width = std::max(0, width);
  w->height = std::max(0, height) + MenuHeight(w);
  w->invalid = w->erasePending = true;
  SyncView(w);
  NotifyGeometry(w, before);
}

void SysInvalidate() {
  if (g.main) g.main->invalid = g.main->erasePending = true;
}

void SysMouseMove(int x, int y) {
  // Recorded even without a window, so SysCursorPos and message stamps stay current.
  g.cursor = POINT{x, y};
  HWND w = g.main;
  if (!w) return;
  Hit hit = HitTest(w, x, y);
  if (hit == Hit::Client) {
    // Sent first so the pointer shape is settled before the move is queued. The handler may
    // destroy the window, hence the Live test that follows.
    Send(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    if (Live(w)) Post(w, WM_MOUSEMOVE, ButtonWord(), ClientPoint(w));
  } else if (g.capture) {
    // Tested ahead of the menu, so a drag crossing the menu bar still gives client moves instead
    // of menu ones.
    Post(w, WM_MOUSEMOVE, ButtonWord(), ClientPoint(w));
  } else if (hit == Hit::Menu) {
    Send(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTMENU, WM_MOUSEMOVE));
    if (Live(w)) Post(w, WM_NCMOUSEMOVE, HTMENU, MAKELPARAM(x, y));
  }
}

void SysMouseButton(int button, bool down) {
  if (button != 0 && button != 1) return;
  int bit = 1 << button;
  if (down) {
    g.buttons |= bit;
    // Noted apart from the held state, so a click that starts and ends between two polls is still
    // seen by SysKeyPressedTake.
    g.pressed[button ? VK_RBUTTON : VK_LBUTTON] = 1;
  } else {
    g.buttons &= ~bit;
  }
  HWND w = g.main;
  if (!w) return;
  Hit hit = HitTest(w, g.cursor.x, g.cursor.y);
  if (down) {
    if (hit == Hit::Client) {
      g.capture |= bit;
      Post(w, button ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, ButtonWord(), ClientPoint(w));
    } else if (hit == Hit::Menu && button == 0) {
      // The right button does nothing on the menu bar, and a left press there takes no capture.
      Post(w, WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(g.cursor.x, g.cursor.y));
    }
  } else if ((g.capture & bit) || hit == Hit::Client) {
    // Reached for a captured release anywhere, or for any release over the client area, even if
    // the press began on the menu bar.
    g.capture &= ~bit;
    Post(w, button ? WM_RBUTTONUP : WM_LBUTTONUP, ButtonWord(), ClientPoint(w));
  }
}

void SysKey(int vk, bool down) {
  vk &= 0xFF;
  bool altBefore = AltHeld();
  bool wasDown = (g.keys[vk] & 0x80) != 0;
  g.keys[vk] = down ? 0x80 : 0;
  if (down) g.pressed[vk] = 1;
  // Alt counts if held before or after the change. That makes both the press and the release of
  // Alt itself system keys, though it is up again by the time the release is examined.
  bool alt = altBefore || AltHeld();
  HWND w = g.main;
  if (!w) return;
  bool sys = vk == kVkF10 || alt;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Worked example: releasing a held Alt sets bits 29, 30 and 31 beside the count of 1, which
  // gives 0xE0000001 with WM_SYSKEYUP.
  uint32_t lp = 1;                // repeat count
  if (alt) lp |= 1u << 29;        // context: Alt held
  if (wasDown) lp |= 1u << 30;    // previous state
  if (!down) lp |= 1u << 31;      // transition: released
  Post(w, msg, WPARAM(vk), LPARAM(lp));
}

// Queued as a system command, so the program's procedure sees SC_CLOSE and can refuse it.
// DefWindowProc turns it into WM_CLOSE and then DestroyWindow.
void SysClose() {
  if (g.main) Post(g.main, WM_SYSCOMMAND, SC_CLOSE, 0);
}

POINT SysCursorPos() { return g.cursor; }

// Points at the live table of 256 entries, not a copy; its contents change as later events are
// pumped.
const uint8_t* SysKeyState() { return g.keys; }

// ---- Added for the input face (input.h).

void SysSidedKey(int vk, bool down) {
  // Updates the tables without posting, so a sided code can be recorded beside the general one
  // without a second key message.
  vk &= 0xFF;
  g.keys[vk] = down ? 0x80 : 0;
  if (down) g.pressed[vk] = 1;
}

// Reading clears the mark: a second call returns false until the key goes down again. Codes
// outside 0 to 255 are refused here, whereas SysKey keeps their low byte.
bool SysKeyPressedTake(int vk) {
  if (vk < 0 || vk > 255) return false;
  bool pressed = g.pressed[vk] != 0;
  g.pressed[vk] = 0;
  return pressed;
}

int SysMouseButtonsHeld() { return g.buttons; }

// Drops the window without sending WM_DESTROY. gRecords is left alone, so handles from before the
// reset still point at valid memory, though Live rejects them.
void WindowCoreReset() {
  g.classes.clear();
  g.main = nullptr;
  g.foreground = false;
  g.queue.clear();
  g.quit = false;
  g.quitCode = 0;
  g.cursor = POINT{0, 0};
  g.buttons = g.capture = 0;
  std::fill(std::begin(g.keys), std::end(g.keys), uint8_t(0));
  std::fill(std::begin(g.pressed), std::end(g.pressed), uint8_t(0));
  g.cursorShape = ArrowCursor();
  g.cursorCount = 0;
  g.cursorShown = -1;
  MenuCoreReset();
}

}  // namespace plat

using namespace plat;

// ================================================ window class and window

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  // Must come before the name is read: a value this small is a number from MAKEINTRESOURCE, not
  // the address of a string.
  if (reinterpret_cast<uintptr_t>(wc->lpszClassName) < 0x10000) return 0;  // named classes only
  for (const ClassRecord& c : g.classes) {
    // Names match without regard to case, so "Game" and "GAME" are one class and the second
    // registration fails.
    if (strcasecmp(c.name.c_str(), wc->lpszClassName) == 0) return 0;
  }
  ClassRecord rec{wc->lpszClassName, *wc};
  rec.wc.lpszClassName = nullptr;  // the name is kept in `name`
  rec.wc.lpszMenuName = nullptr;
  g.classes.push_back(rec);
  // The size is taken after the new entry was added, so the first class gets 0xC001 and 0 remains
  // free to mean failure.
  return ATOM(0xC000 + g.classes.size());
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  (void)parent, (void)instance, (void)param;
  if (!className || reinterpret_cast<uintptr_t>(className) < 0x10000) return nullptr;
  const ClassRecord* cls = nullptr;
  for (const ClassRecord& c : g.classes) {
    if (strcasecmp(c.name.c_str(), className) == 0) cls = &c;
  }
  // The limit is one window at a time: once it has been destroyed, another can be created.
  if (!cls || g.main) return nullptr;  // the program has one top-level window

  gRecords.push_back(std::make_unique<HWND__>());
  HWND w = gRecords.back().get();
  w->className = cls->name;
  w->proc = cls->wc.lpfnWndProc;
  w->classCursor = cls->wc.hCursor;
  // Visibility and minimizing live in the flags alone, so the two can never disagree;
  // GetWindowLong puts the bits back.
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE);
  w->exStyle = exStyle;
  w->title = title ? title : "";
  w->x = x;
  w->y = y;
  w->width = std::max(0, width);
  w->height = std::max(0, height);
  w->visible = (style & WS_VISIBLE) != 0;
  w->invalid = w->erasePending = w->visible;
  w->menu = MenuIsLive(menu) ? menu : nullptr;
  // Must be set before WM_CREATE, because Send and every window call accept only g.main.
  g.main = w;
  g.foreground = false;
  SyncView(w);

  LRESULT created = Send(w, WM_CREATE, 0, 0);
  // The handler may already have destroyed the window. A result of -1 refuses the creation
  // instead, and the window then goes through a normal DestroyWindow, WM_DESTROY included.
  if (!Live(w)) return nullptr;
  if (created == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  if (w->visible) Activate(w);
  return Live(w);
}

BOOL DestroyWindow(HWND hwnd) {
  HWND w = Live(hwnd);
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  // Sent while the window is still live, so the handler can use its handle. g.main is cleared only
  // afterwards.
  Send(w, WM_DESTROY, 0, 0);
  g.main = nullptr;
  g.foreground = false;
  g.capture = 0;
  // Removes what was queued for this window. Thread messages and a quit request stay, so a
  // PostQuitMessage made in WM_DESTROY still ends the loop.
  g.queue.erase(std::remove_if(g.queue.begin(), g.queue.end(), [w](const MSG& m) { return m.hwnd == w; }),
                g.queue.end());
  SyncView(nullptr);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Live(hwnd) || IsRemote(hwnd) ? TRUE : FALSE; }

HWND FindWindow(const char* className, const char* title) {
  if (!className || reinterpret_cast<uintptr_t>(className) < 0x10000) return nullptr;
  HWND w = g.main;
  // The class is compared ignoring case, the title exactly; a null title matches whatever the
  // window is called.
  if (w && strcasecmp(w->className.c_str(), className) == 0 && (!title || w->title == title)) return w;
  // Tried only when this process has no match. If the lock for the class cannot be taken, the
  // remote window's handle is returned, for use with the calls that accept one.
  if (!InstanceLockTake(className)) return InstanceRemoteWindow();
  return nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (IsRemote(hwnd)) return InstanceRemoteRaise() ? TRUE : FALSE;
  HWND w = Live(hwnd);
  if (!w) return FALSE;
  GetVideo().Raise();
  Activate(w);
  return TRUE;
}

HWND GetForegroundWindow() { return g.foreground ? g.main : nullptr; }

BOOL IsIconic(HWND hwnd) {
  if (IsRemote(hwnd)) return InstanceRemoteIsIconic() ? TRUE : FALSE;
  HWND w = Live(hwnd);
  return w && w->iconic ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  if (IsRemote(hwnd)) {
    if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) return InstanceRemoteRestore() ? TRUE : FALSE;
    return FALSE;
  }
  HWND w = Live(hwnd);
  if (!w) return FALSE;
  // The result tells whether the window was visible before, not whether the call worked; a dead
  // handle gives FALSE too.
  BOOL wasVisible = w->visible ? TRUE : FALSE;
  switch (cmd) {
    case SW_HIDE:
      SetVisible(w, false);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      SetVisible(w, true);
      if (Live(w) && !w->iconic) GetVideo().Minimize();
      // If Minimize already reported back through SysMinimized, iconic is set and this is skipped;
      // otherwise the change is made here. Either way the program hears of it once. Restoring
      // below works the same way.
      if (Live(w) && !w->iconic) SysMinimized(true);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      SetVisible(w, true);
      if (Live(w) && w->iconic) GetVideo().Restore();
      if (Live(w) && w->iconic) SysMinimized(false);
      break;
    default:  // SW_SHOW, SW_SHOWMAXIMIZED
      SetVisible(w, true);
      break;
  }
  return wasVisible;
}

BOOL UpdateWindow(HWND hwnd) {
  HWND w = Live(hwnd);
  if (!w) return FALSE;
  // Goes straight to the procedure, past the queue. If the handler never calls BeginPaint the
  // window stays invalid and TakeMessage offers WM_PAINT again.
  if (w->invalid && w->visible) Send(w, WM_PAINT, 0, 0);
  return TRUE;
}

LONG GetWindowLong(HWND hwnd, int index) {
  HWND w = Live(hwnd);
  if (!w) return 0;
  if (index == GWL_STYLE) {
    return LONG(w->style | (w->visible ? WS_VISIBLE : 0) | (w->iconic ? WS_MINIMIZE : 0));
  }
  if (index == GWL_EXSTYLE) return LONG(w->exStyle);
  return 0;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  HWND w = Live(hwnd);
  if (!w) return 0;
  LONG previous = GetWindowLong(w, index);
  if (index == GWL_STYLE) {
    bool visible = (DWORD(value) & WS_VISIBLE) != 0;
    if (visible && !w->visible) w->invalid = w->erasePending = true;
    // WS_MINIMIZE in the value is ignored, but WS_VISIBLE counts: a caller who builds a new style
    // without it hides the window. Writing back what GetWindowLong returned, such as 0x10CF0000
    // for a visible overlapped window, changes nothing.
    w->style = DWORD(value) & ~(WS_VISIBLE | WS_MINIMIZE);
    w->visible = visible;
  } else if (index == GWL_EXSTYLE) {
    w->exStyle = DWORD(value);
  } else {
    return 0;
  }
  SyncView(w);
  return previous;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  HWND w = Live(hwnd);
  if (!w) return FALSE;
  ClientGeometry before = GeometryOf(w);
  bool sized = false;
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // Compared before the fields are overwritten; a pure move then leaves the window valid and
    // causes no repaint.
    sized = w->width != std::max(0, cx) || w->height != std::max(0, cy);
    w->width = std::max(0, cx);
    w->height = std::max(0, cy);
  }
  if (!(flags & SWP_NOZORDER)) {
    // Only the topmost bit is kept. HWND_TOP and ordinary handles change nothing here.
    if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  }
  bool shown = false;
  if (flags & SWP_SHOWWINDOW) {
    shown = !w->visible;
    w->visible = true;
  }
  // Comes after the show step, so hiding wins when both flags are given.
  if (flags & SWP_HIDEWINDOW) w->visible = false;
  if ((sized || shown) && !(flags & SWP_NOREDRAW)) w->invalid = w->erasePending = true;
  SyncView(w);
  NotifyGeometry(w, before);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER makes the null handle meaningless; otherwise it would read as HWND_TOP.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  HWND w = Live(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  HWND w = Live(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, ClientWidth(w), ClientHeight(w)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  HWND w = Live(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = ClientOrigin(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  (void)style, (void)exStyle;  // the decorations are outside the emulated rectangle
  if (!rect) return FALSE;
  // A wanted client area of 0 to 480 becomes -kMenuBarHeight to 480. The difference, 480 +
  // kMenuBarHeight, is the window height from which ClientHeight gets back 480.
  if (menu) rect->top -= kMenuBarHeight;
  return TRUE;
}

int GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN || index == SM_CYSCREEN) {
    // The video may be asked for its screen size only after startup; until then the answer is 0.
    if (!IsStarted()) return 0;
    int width = 0, height = 0;
    GetVideo().ScreenSize(&width, &height);
    return index == SM_CXSCREEN ? width : height;
  }
  if (index == SM_CYMENU) return kMenuBarHeight;
  if (index == SM_CMOUSEBUTTONS) return 2;  // the layer reports a left and a right button
  return 0;  // caption, borders and frames: none inside the emulated screen
}

BOOL RedrawWindow(HWND hwnd, const RECT* update, void* region, UINT flags) {
  (void)update, (void)region;
  HWND w = Live(hwnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) {
    w->invalid = true;
    if (flags & RDW_ERASE) w->erasePending = true;
  }
  if (flags & RDW_FRAME) SyncView(w);
  // Last, so that the paint sees the flags set above.
  if (flags & RDW_UPDATENOW) UpdateWindow(w);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  (void)rect;
  HWND w = hwnd ? Live(hwnd) : g.main;  // null: all of this program's windows
  if (!w) return FALSE;
  w->invalid = true;
  if (erase) w->erasePending = true;
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  HWND w = Live(hwnd);
  // Cleared before the checks, so a failed call still leaves the caller with defined contents.
  if (ps) *ps = PAINTSTRUCT{};
  if (!w || !ps) return nullptr;
  HDC dc = reinterpret_cast<HDC>(&gDcObject);
  // Read and cleared before WM_ERASEBKGND is sent, so an invalidation made by that handler
  // survives and leads to another paint.
  bool erase = w->erasePending;
  w->invalid = false;
  w->erasePending = false;
  ps->hdc = dc;
  ps->rcPaint = RECT{0, 0, ClientWidth(w), ClientHeight(w)};
  // The meaning is inverted: a handler that returns nonzero has erased the background, so fErase
  // becomes FALSE.
  if (erase) ps->fErase = Send(w, WM_ERASEBKGND, WPARAM(dc), 0) == 0 ? TRUE : FALSE;
  return dc;
}

// Nothing is left to validate, as BeginPaint already cleared the flags.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) { return Live(hwnd) && ps ? TRUE : FALSE; }

// ================================================================ messages

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  PumpSystem();
  if ((!hwnd || Live(hwnd)) && TakeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)) {
    return TRUE;
  }
  // Nothing waiting: one idle pass of the message loop takes a fixed
  // quantum of virtual time.
  Clock& clock = GetClock();
  // Without this step, a program that loops until GetTickCount reaches some value would see
  // virtual time stand still here.
  if (clock.IsVirtual()) clock.AdvanceTo(clock.NowMs() + kIdleQuantumMs);
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    PumpSystem();
    if (hwnd && !Live(hwnd)) {  // a destroyed window has nothing to wait for
      if (msg) *msg = MSG{};
      return FALSE;
    }
    MSG m{};
    if (TakeMessage(&m, hwnd, filterMin, filterMax, true)) {
      if (msg) *msg = m;
      // WM_QUIT is still copied to msg, so the caller can read the exit code from wParam after the
      // loop ends.
      return m.message == WM_QUIT ? FALSE : TRUE;
    }
    GetVideo().WaitEvents(16);
  }
}

BOOL TranslateMessage(const MSG* msg) {
  // Keys are not turned into characters: the program reads no WM_CHAR.
  if (!msg) return FALSE;
  UINT m = msg->message;
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A thread message has a null hwnd, for which Send returns 0; the program must handle it in its
  // loop before dispatching.
  return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Returns when a message waits, or when the system delivered one while
// waiting (an activation or a size change is sent, not queued, and must end
// the wait of a paused program as it does on Windows).
BOOL WaitMessage() {
  uint64_t before = g.delivered;
  for (;;) {
    PumpSystem();
    // Looks without removing, so the caller's next peek gets the message. A pending quit or paint
    // also ends the wait.
    if (g.delivered != before || TakeMessage(nullptr, nullptr, 0, 0, false)) return TRUE;
    GetVideo().WaitEvents(16);
  }
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !Live(hwnd)) return FALSE;
  Post(hwnd, msg, wParam, lParam);  // a null window: a message for the thread
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return Send(hwnd, msg, wParam, lParam); }

void PostQuitMessage(int exitCode) {
  // A second call before the quit is taken replaces the exit code and still yields one WM_QUIT.
  g.quit = true;
  g.quitCode = exitCode;
}

// Passes each step back through the window procedure, so the program can stop it anywhere. Alt+F4
// goes WM_SYSKEYDOWN, SC_CLOSE, WM_CLOSE, DestroyWindow; a press on the menu bar goes
// WM_NCLBUTTONDOWN, SC_MOUSEMENU, MenuLoop.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND w = Live(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(w);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          Send(w, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(w, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(w, SW_RESTORE);
          break;
        case SC_MOUSEMENU:
          // The casts restore the sign of screen coordinates: a half of 0xFFF6 becomes -10, not
          // 65526.
          MenuLoop(w, -1, POINT{int16_t(LOWORD(uintptr_t(lParam))), int16_t(HIWORD(uintptr_t(lParam)))});
          break;
        case SC_KEYMENU:
          MenuLoop(w, 0, POINT{0, 0});
          break;
        default:
          break;
      }
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == WPARAM(HTMENU)) Send(w, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
      return 0;
    case WM_SYSKEYDOWN: {
      bool alt = (uintptr_t(lParam) & (1u << 29)) != 0;
      bool repeat = (uintptr_t(lParam) & (1u << 30)) != 0;
      if (wParam == WPARAM(kVkF4) && alt) {
        Send(w, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (!repeat && (wParam == WPARAM(kVkF10) || wParam == WPARAM(kVkMenu) ||
                             wParam == WPARAM(kVkLMenu) || wParam == WPARAM(kVkRMenu))) {
        // Bit 30 marks a key that was already down, so holding Alt or F10 asks for the menu once
        // and not on each repeat.
        Send(w, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(uintptr_t(lParam)) == HTCLIENT) {
        SetCursor(w->classCursor);
      } else {
        SetCursor(ArrowCursor());
      }
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // An unhandled WM_PAINT must still validate the window, or TakeMessage would produce it
      // without end.
      BeginPaint(w, &ps);
      EndPaint(w, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased, so fErase is FALSE for programs that leave this message
      // alone.
      return 1;
    default:
      return 0;
  }
}

// ============================================================ menu bar

BOOL SetMenu(HWND hwnd, HMENU menu) {
  HWND w = Live(hwnd);
  // A null menu is allowed and detaches the current one.
  if (!w || (menu && !MenuIsLive(menu))) return FALSE;
  if (w->menu == menu) return TRUE;
  // Taken before the change. The outer rectangle stays the same, so the client area gives up or
  // regains the height of the bar.
  ClientGeometry before = GeometryOf(w);
  w->menu = menu;
  SyncView(w);
  NotifyGeometry(w, before);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  HWND w = Live(hwnd);
  return w ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
  HWND w = Live(hwnd);
  if (!w) return FALSE;
  SyncView(w);
  return TRUE;
}

// ============================================= cursor, icons, boxes

HCURSOR SetCursor(HCURSOR cursor) {
  // May be null if the pointer was hidden that way; passing the result back restores the earlier
  // state.
  HCURSOR previous = g.cursorShape;
  g.cursorShape = cursor;
  UpdateCursorShown();
  return previous;
}

int ShowCursor(BOOL show) {
  // From 0, two hides give -2, and it takes two shows before the pointer returns.
  g.cursorCount += show ? 1 : -1;
  UpdateCursorShown();
  return g.cursorCount;
}

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
  (void)instance, (void)name;
  // Each request gets the same arrow, so the names IDC_ARROW and any other make no difference to
  // the handle.
  return ArrowCursor();
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
  (void)instance, (void)name;
  return reinterpret_cast<HICON>(&gIconObject);
}

HGDIOBJ GetStockObject(int object) {
  (void)object;
  return &gBrushObject;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  (void)owner;
  // Null text or caption becomes an empty string, so the dialogs receive valid strings for both.
  return GetDialogs().Box(text ? text : "", caption ? caption : "", type);
}
