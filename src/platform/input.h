// The input face of the platform layer: keyboard state, the cursor and the
// joysticks, as the program's scanning module reads them. Keys are Windows
// virtual-key codes (vkeys.h), the cursor is in emulated screen pixels, and
// joystick axes are reported in the ranges joyGetDevCapsA gives (0..65535).
//
// The end of this header is for the layer itself: what the SDL2 and headless
// implementations hand the face.
#pragma once

#include <cstdint>

#include "platform/mmsystem.h"
#include "platform/win32.h"

using SHORT = int16_t;

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;

// GetSystemMetrics: how many buttons the mouse has.
constexpr int SM_CMOUSEBUTTONS = 43;

// Keyboard. GetKeyboardState fills 256 bytes by virtual-key code, bit 7 set
// for a key held down (the mouse buttons are VK_LBUTTON and VK_RBUTTON; the
// generic Shift, Ctrl and Alt codes are down while either side is).
BOOL GetKeyboardState(BYTE* keys);
// Bit 15: the key is down now; bit 0: it went down since the last
// GetAsyncKeyState of the same key (the query clears that bit). 0 for a code
// outside 0..255.
SHORT GetAsyncKeyState(int vk);
// Kind 0: the keyboard type, 4 (an enhanced keyboard). Other kinds: 0.
int GetKeyboardType(int kind);

// Cursor, in emulated screen pixels. SetCursorPos keeps the point on the
// screen, as the system does, and moves the real pointer when the point lies
// over the window.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// ------------------------------------------------------------------ joysticks
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

constexpr DWORD JOY_RETURNX = 0x0001;
constexpr DWORD JOY_RETURNY = 0x0002;
constexpr DWORD JOY_RETURNZ = 0x0004;
constexpr DWORD JOY_RETURNR = 0x0008;
constexpr DWORD JOY_RETURNU = 0x0010;
constexpr DWORD JOY_RETURNV = 0x0020;
constexpr DWORD JOY_RETURNPOV = 0x0040;
constexpr DWORD JOY_RETURNBUTTONS = 0x0080;
constexpr DWORD JOY_RETURNALL = 0x00FF;

constexpr DWORD JOY_POVCENTERED = 0xFFFF;
constexpr DWORD JOY_POVFORWARD = 0;
constexpr DWORD JOY_POVRIGHT = 9000;
constexpr DWORD JOY_POVBACKWARD = 18000;
constexpr DWORD JOY_POVLEFT = 27000;

constexpr UINT JOYCAPS_HASZ = 0x0001;
constexpr UINT JOYCAPS_HASR = 0x0002;
constexpr UINT JOYCAPS_HASU = 0x0004;
constexpr UINT JOYCAPS_HASV = 0x0008;
constexpr UINT JOYCAPS_HASPOV = 0x0010;

// Joystick ids are 0..15.
constexpr UINT kJoystickIds = 16;

struct JOYINFO {
  UINT wXpos;
  UINT wYpos;
  UINT wZpos;
  UINT wButtons;  // buttons 1-4 as bits 0-3
};

struct JOYINFOEX {
  DWORD dwSize;   // sizeof(JOYINFOEX), set by the caller
  DWORD dwFlags;  // JOY_RETURN* bits: the fields to fill
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;       // bit n: button n + 1 down
  DWORD dwButtonNumber;  // how many buttons are down
  DWORD dwPOV;           // hundredths of a degree clockwise from forward, or JOY_POVCENTERED
  DWORD dwReserved1;
  DWORD dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52);

struct JOYCAPSA {
  char szPname[32];
  UINT wXmin, wXmax;
  UINT wYmin, wYmax;
  UINT wZmin, wZmax;
  UINT wNumButtons;
  UINT wRmin, wRmax;
  UINT wUmin, wUmax;
  UINT wVmin, wVmax;
  UINT wCaps;  // JOYCAPS_* bits
  UINT wMaxAxes;
  UINT wNumAxes;
  UINT wMaxButtons;
};

// How many joystick ids the system has (16); not how many are plugged in.
UINT joyGetNumDevs();
// JOYERR_NOERROR; JOYERR_PARMS for an id outside 0..15; MMSYSERR_INVALPARAM
// for a missing record (or, for joyGetPosEx, a dwSize other than 52);
// JOYERR_UNPLUGGED when nothing is plugged in at that id. joyGetPosEx fills
// the fields that dwFlags asks for and leaves the others.
MMRESULT joyGetPos(UINT id, JOYINFO* info);
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);
MMRESULT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size);

// ================================================== inside the layer only
namespace plat {

// A joystick as an implementation reports it.
struct JoystickReading {
  char name[32] = {};
  int axisCount = 2;        // X, Y, Z, R, U, V in this order: how many it has (2..6)
  uint32_t axis[6] = {};    // each 0..65535
  int buttonCount = 0;
  uint32_t buttons = 0;     // bit n: button n + 1 down
  bool hasPov = false;
  uint32_t pov = JOY_POVCENTERED;
};

// What the running implementation gives the face; set by the implementation
// when it starts (null: no joysticks, and the real pointer is not moved).
struct InputSource {
  // Joystick `id` (0..15): false when nothing is plugged in there.
  bool (*readJoystick)(int id, JoystickReading* out);
  // The cursor was set to emulated screen point (x, y): move the real
  // pointer there when the point lies over the window. May be null.
  void (*warpCursor)(int x, int y);
};
void SetInputSource(const InputSource* source);

// Added to the window core (window.cpp) for this face:
// one of the left/right modifier codes (VK_LSHIFT ... VK_RMENU), which carry
// no key messages of their own, went down or up;
void SysSidedKey(int vk, bool down);
// whether key `vk` (0..255, mouse buttons included) went down since the last
// call for that key, clearing the record;
bool SysKeyPressedTake(int vk);
// the mouse buttons held: bit 0 left, bit 1 right.
int SysMouseButtonsHeld();

}  // namespace plat
