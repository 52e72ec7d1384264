// Inside the platform layer: the narrow interfaces that the SDL2 and headless
// implementations provide (Video, Dialogs), and the calls of the window core
// (window.cpp) through which an implementation turns its system events into
// window messages and state. Nothing outside src/platform/ includes this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mixer.h"
#include "platform/win32.h"

struct SDL_Window;  // SDL's window, known by name only (SdlWindow below)

// A menu: a bar of pop-ups, or a pop-up of items.
struct HMENU__ {
  struct Item {
    std::string text;     // with "&" mnemonic marks and "\b" before right-aligned text
    UINT id = 0;          // command number (items), 0 for separators and pop-ups
    UINT flags = 0;       // MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_POPUP
    HMENU popup = nullptr;  // the pop-up of a bar entry
  };
  std::vector<Item> items;
};

namespace plat {

// What an implementation shows of the window. Coordinates are emulated screen
// pixels; the rectangle is the window's, its client area is below the menu bar
// when a menu is attached.
struct WindowView {
  bool exists = false;
  bool visible = false;
  bool decorated = false;  // caption and system menu (WS_CAPTION)
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
  HMENU menu = nullptr;  // the bar to draw above the client area, or null
};

// Height of the menu bar in emulated screen pixels (also SM_CYMENU).
constexpr int kMenuBarHeight = 20;

// The emulated display refreshes 60 times a second: refresh k falls at
// k x 1000 / 60 ms, taken to the whole millisecond above.
constexpr uint64_t kRefreshHz = 60;
// The first refresh after `nowMs` (strictly later: a wait always waits).
constexpr uint64_t NextRefreshMs(uint64_t nowMs) {
  const uint64_t k = nowMs * kRefreshHz / 1000 + 1;
  return (k * 1000 + kRefreshHz - 1) / kRefreshHz;
}

class Video {
 public:
  virtual ~Video() = default;
  // The window was created, moved, sized, restyled, shown, hidden, its menu
  // changed, or it was destroyed (`exists` false).
  virtual void Sync(const WindowView& view) = 0;
  virtual void Minimize() = 0;
  virtual void Restore() = 0;
  virtual void Raise() = 0;
  // Turns pending system events into window messages and state (core calls
  // below). Called by PeekMessage, GetMessage and WaitMessage.
  virtual void Pump() = 0;
  // Blocks up to `ms` milliseconds of real time for a system event.
  virtual void WaitEvents(uint32_t ms) = 0;
  // The modal menu: tracks the mouse and keys over the bar `bar` with pop-up
  // `popup` open first, calling MenuPopupOpening whenever a pop-up opens.
  // Returns the chosen command, or 0 when the menu was left without one.
  virtual UINT TrackMenu(HMENU bar, int popup) = 0;
  virtual void SetCursorShown(bool shown) = 0;
  // Shows a picture of RGB 5:6:5 pixels (rows `pitch` pixels apart). The
  // pixels are read during the call only; the layer keeps what the screen
  // shows (ShownPicture).
  virtual void Present(const uint16_t* pixels, int width, int height, int pitch) = 0;
  // Returns at the display's next refresh (the vertical-blank wait and the
  // waiting flip of DirectDraw): on the virtual clock time moves on to it.
  virtual void WaitRefresh() = 0;
  // The emulated screen's size (the display mode in full screen, the desktop
  // in a window).
  virtual void ScreenSize(int* width, int* height) = 0;
  // Added by DirectDraw (ddraw.cpp): an emulated display mode of width x
  // height screen pixels shown full screen, scaled to fit with black bars;
  // 0 x 0 goes back to the window on the desktop. Present then shows pictures
  // of the mode's size over the whole screen.
  virtual void SetDisplayMode(int width, int height) { (void)width, (void)height; }

  // Added by the window core: the pop-up of the bar `bar` under emulated
  // screen pixel (x, y), given to TrackMenu when a click on the bar opens the
  // menu. Only the implementation that draws the bar knows its layout; the
  // default answers the first pop-up.
  virtual int MenuPopupAt(HMENU bar, int x, int y) {
    (void)bar, (void)x, (void)y;
    return 0;
  }
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal box; returns IDOK, IDYES or IDNO.
  virtual int Box(const char* text, const char* caption, UINT type) = 0;
};

Video& GetVideo();
Dialogs& GetDialogs();

// ---- The window core, called by the implementations (window.cpp).
// The program's one top-level window, or null before creation and after
// destruction.
HWND MainWindow();
// Delivers a message at once to the window procedure, as the system sends
// activation, size and cursor messages.
LRESULT SysSend(UINT msg, WPARAM wParam, LPARAM lParam);
// Queues a message for the window, as the system posts input messages.
void SysPost(UINT msg, WPARAM wParam, LPARAM lParam);
// The window gained (true) or lost (false) the foreground: sets the
// foreground window and sends WM_ACTIVATEAPP.
void SysFocus(bool gained);
// Minimised or restored by the system: sends WM_SIZE, then the focus change.
void SysMinimized(bool minimized);
// The system moved the window (its rectangle's top left) or sized its client
// area: updates the rectangle and sends WM_MOVE or WM_SIZE.
void SysMoved(int x, int y);
void SysClientSized(int width, int height);
// The window needs repainting: WM_PAINT is delivered when the queue is empty.
void SysInvalidate();
// The mouse at emulated screen pixel (x, y): WM_SETCURSOR, then
// WM_MOUSEMOVE over the client area or WM_NCMOUSEMOVE over the bar.
void SysMouseMove(int x, int y);
// A mouse button (0 left, 1 right) at the cursor: client messages, or
// WM_NCLBUTTONDOWN with HTMENU over the bar. A release that follows a press
// in the client area reaches the client wherever the cursor is.
void SysMouseButton(int button, bool down);
// A key by virtual-key code: WM_KEYDOWN/WM_KEYUP, or WM_SYSKEYDOWN/UP for F10
// and while Alt is held.
void SysKey(int vk, bool down);
// A window-menu command chosen as if from the menu: the menu-loop messages
// around it, then WM_COMMAND.
void SysMenuCommand(UINT id);
// The close button: WM_SYSCOMMAND with SC_CLOSE.
void SysClose();
// Sent by TrackMenu when a pop-up of the bar opens.
void MenuPopupOpening(HMENU popup, int index);
// The cursor position in emulated screen pixels.
POINT SysCursorPos();

// ---- Instance lock and messages from a second start (instance.cpp).
// True when this process holds (or has just taken) the instance lock of the
// window class; false when another running process holds it.
bool InstanceLockTake(const char* className);
void InstanceRelease();
// A handle standing for the other process's window, or null.
HWND InstanceRemoteWindow();
bool InstanceIsRemote(HWND hwnd);
// Asks the other process to restore (minimised) or raise its window; asks
// whether it is minimised.
bool InstanceRemoteRestore();
bool InstanceRemoteRaise();
bool InstanceRemoteIsIconic();
// Serves requests from a second start (restore, raise, minimised?) on this
// process's window; called by the pump.
void InstanceServe();

// ---- Implementations, made by Start (platform.cpp).
std::unique_ptr<Video> MakeSdlVideo();
std::unique_ptr<Dialogs> MakeSdlDialogs();
std::unique_ptr<Video> MakeHeadlessVideo(const std::string& scriptText, const std::string& framesPath);
std::unique_ptr<Dialogs> MakeHeadlessDialogs();
// Headless: the answer (button index) for the next box, from the script.
void HeadlessQueueAnswer(int buttonIndex);
// Whether SDL can open a display here (false without one).
bool SdlDisplayAvailable();

// ---- Added by the window core and the headless implementation.

// The keyboard as the window core saw it through SysKey: 256 entries by
// virtual-key code, bit 7 set while the key is down.
const uint8_t* SysKeyState();

// Forgets all window-core state without sending messages (Stop and Start):
// the window, classes, queue, quit flag, menus, cursor, keys and buttons.
// Touches no implementation.
void WindowCoreReset();

// Menu internals shared by window.cpp and menu.cpp.
bool MenuIsLive(HMENU menu);
// The modal menu loop of DefWindowProc: WM_ENTERMENULOOP, TrackMenu over the
// attached bar (pop-up `popup`, or when -1 the one under screen point `at`),
// WM_EXITMENULOOP, then the chosen command posted as WM_COMMAND.
void MenuLoop(HWND hwnd, int popup, POINT at);
void MenuCoreReset();

// A joystick as a headless script last set it (headless.cpp).
struct ScriptJoystickState {
  bool seen = false;  // a joy event has named this joystick
  std::vector<int32_t> axes;
  uint32_t buttons = 0;
  int32_t pov = -1;
};
// Joystick n (0..15) of the headless script, or null when n is out of range.
const ScriptJoystickState* HeadlessJoystick(int n);

// ---- Added by DirectDraw (ddraw.cpp).

// Called by Start: forgets the injected failures, the counts and the last
// picture, and chooses the surfaces' pixel layout (5:5:5 or 5:6:5).
void DirectDrawStart(bool pixels555);

// The picture the screen shows now: RGB 5:6:5, rows `pitch` pixels apart.
// The pixels stay valid until the next picture is shown or the layer stops.
struct PictureView {
  const uint16_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};
// False when nothing has been shown since Start.
bool ShownPicture(PictureView* view);
// Shows a picture that the caller keeps (PresentPicture): the layer copies it.
void ShowPictureCopy(const uint16_t* pixels, int width, int height, int pitch);

// ---- Added by the SDL2 video and dialogs (sdl_video.cpp).

// The SDL window standing for the program's window while it exists, else null
// (message boxes are parented to it).
SDL_Window* SdlWindow();

// ---- Added by DirectSound (dsound.cpp, sdl_audio.cpp, headless_audio.cpp).

// The sound output beneath DirectSound. It pulls the mix from AudioRender.
class Audio {
 public:
  virtual ~Audio() = default;
  // Opens the output at `format`, or reopens it there; false when there is
  // no device or the format cannot be had (the output is then closed).
  virtual bool Open(const MixFormat& format) = 0;
  virtual void Close() = 0;
  // Brings the mix up to the clock: headless, renders every frame that the
  // clock says has played since the output opened. Called without the mixer
  // lock before each DirectSound call.
  virtual void Advance() = 0;
  // Output frames heard of the last render so far (SDL: from the time since
  // its callback; headless: all of them, as the mix follows the clock).
  virtual uint32_t FramesSinceRender() = 0;
};

std::unique_ptr<Audio> MakeSdlAudio();
std::unique_ptr<Audio> MakeHeadlessAudio();

// Renders `frames` frames of the mix in `format` into `dst` under the mixer
// lock (an output's callback or Advance calls it; never with the lock held).
void AudioRender(const MixFormat& format, uint8_t* dst, uint32_t frames);

// Called by Start with the output chosen (it stays owned by Start) and
// whether DirectSoundCreate is to find no device; forgets injected failures.
void DirectSoundStart(Audio* audio, bool noSoundDevice);
// Called by Stop: the device and its buffers play no more and the output is
// closed; objects the program still holds only answer DSERR_INVALIDCALL.
void DirectSoundStop();

}  // namespace plat
