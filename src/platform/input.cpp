// The input face (input.h): the key state and the cursor answered from the
// window core, the joysticks from whatever the running implementation reads
// (SDL joysticks, or the headless script's joy lines).
#include "platform/input.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/vkeys.h"

namespace plat {
namespace {

const InputSource* gSource = nullptr;

constexpr UINT kAxisMax = 65535;

// Joystick `id` as the implementation reports it; the result of the read,
// with `out` filled on JOYERR_NOERROR.
MMRESULT ReadJoystick(UINT id, JoystickReading* out) {
  if (id >= kJoystickIds) return JOYERR_PARMS;
  if (!gSource || !gSource->readJoystick) return JOYERR_UNPLUGGED;
  *out = JoystickReading{};
  if (!gSource->readJoystick(int(id), out)) return JOYERR_UNPLUGGED;
  out->axisCount = std::clamp(out->axisCount, 2, 6);
  out->name[sizeof out->name - 1] = '\0';
  return JOYERR_NOERROR;
}

// An axis of the reading, 0 for one the joystick does not have.
DWORD Axis(const JoystickReading& r, int n) { return n < r.axisCount ? std::min<DWORD>(r.axis[n], kAxisMax) : 0; }

}  // namespace

void SetInputSource(const InputSource* source) { gSource = source; }

}  // namespace plat

using namespace plat;

// ----------------------------------------------------------------- keyboard

BOOL GetKeyboardState(BYTE* keys) {
  if (!keys) return FALSE;
  const uint8_t* held = SysKeyState();
  for (int vk = 0; vk < 256; ++vk) keys[vk] = held[vk] & 0x80;
  int buttons = SysMouseButtonsHeld();
  keys[VK_LBUTTON] = (buttons & 1) ? 0x80 : 0;
  keys[VK_RBUTTON] = (buttons & 2) ? 0x80 : 0;
  // A generic modifier is down while either of its sides is.
  keys[VK_SHIFT] |= keys[VK_LSHIFT] | keys[VK_RSHIFT];
  keys[VK_CONTROL] |= keys[VK_LCONTROL] | keys[VK_RCONTROL];
  keys[VK_MENU] |= keys[VK_LMENU] | keys[VK_RMENU];
  return TRUE;
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE keys[256];
  GetKeyboardState(keys);
  bool pressed = SysKeyPressedTake(vk);
  return SHORT(((keys[vk] & 0x80) ? 0x8000 : 0) | (pressed ? 1 : 0));
}

int GetKeyboardType(int kind) { return kind == 0 ? 4 : 0; }

// ------------------------------------------------------------------- cursor

BOOL GetCursorPos(POINT* point) {
  if (!point || !IsStarted()) return FALSE;
  *point = SysCursorPos();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  if (!IsStarted()) return FALSE;
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  x = std::clamp(x, 0, std::max(0, width - 1));
  y = std::clamp(y, 0, std::max(0, height - 1));
  SysMouseMove(x, y);  // the core's cursor, with the mouse messages the system sends
  if (gSource && gSource->warpCursor) gSource->warpCursor(x, y);
  return TRUE;
}

// ---------------------------------------------------------------- joysticks

UINT joyGetNumDevs() { return kJoystickIds; }

MMRESULT joyGetPos(UINT id, JOYINFO* info) {
  if (id >= kJoystickIds) return JOYERR_PARMS;
  if (!info) return MMSYSERR_INVALPARAM;
  JoystickReading r;
  if (MMRESULT result = ReadJoystick(id, &r)) return result;
  info->wXpos = Axis(r, 0);
  info->wYpos = Axis(r, 1);
  info->wZpos = Axis(r, 2);
  info->wButtons = r.buttons & 0xF;
  return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (id >= kJoystickIds) return JOYERR_PARMS;
  if (!info || info->dwSize != sizeof(JOYINFOEX)) return MMSYSERR_INVALPARAM;
  JoystickReading r;
  if (MMRESULT result = ReadJoystick(id, &r)) return result;
  DWORD flags = info->dwFlags;
  DWORD* axes[6] = {&info->dwXpos, &info->dwYpos, &info->dwZpos, &info->dwRpos, &info->dwUpos, &info->dwVpos};
  for (int n = 0; n < 6; ++n) {
    if (flags & (JOY_RETURNX << n)) *axes[n] = Axis(r, n);
  }
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = r.buttons;
    info->dwButtonNumber = DWORD(std::popcount(r.buttons));
  }
  if (flags & JOY_RETURNPOV) info->dwPOV = r.hasPov ? r.pov : JOY_POVCENTERED;
  return JOYERR_NOERROR;
}

MMRESULT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size) {
  if (id >= kJoystickIds) return JOYERR_PARMS;
  if (!caps || size != sizeof(JOYCAPSA)) return MMSYSERR_INVALPARAM;
  JoystickReading r;
  if (MMRESULT result = ReadJoystick(id, &r)) return result;
  *caps = JOYCAPSA{};
  std::memcpy(caps->szPname, r.name, sizeof caps->szPname);
  caps->wXmax = caps->wYmax = caps->wZmax = caps->wRmax = caps->wUmax = caps->wVmax = kAxisMax;
  caps->wNumButtons = UINT(std::clamp(r.buttonCount, 0, 32));
  caps->wMaxButtons = 32;
  caps->wNumAxes = UINT(r.axisCount);
  caps->wMaxAxes = 6;
  constexpr UINT kAxisCaps[6] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
  for (int n = 2; n < r.axisCount; ++n) caps->wCaps |= kAxisCaps[n];
  if (r.hasPov) caps->wCaps |= JOYCAPS_HASPOV;
  return JOYERR_NOERROR;
}
