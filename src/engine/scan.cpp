// Keyboard, mouse and joystick scanning (scan.h): the three scan states, the
// per-frame scans that fill them and the queries on them.
#include "engine/scan.h"

#include <cstring>
#include <initializer_list>

// The first two members point at the object's own key buffers, so they are not null even before
// InitScanKeyboard has run.
KeyboardState THE_KEYBOARD = {THE_KEYBOARD.buffer[0], THE_KEYBOARD.buffer[1], {}, 0, 0, {}};
MouseState THE_MOUSE;
JoystickState THE_JOYSTICK[SCAN_JOYSTICKS];
short _lbutton, _rbutton;

namespace {

// The Windows keys and the Applications key, never reported as down.
constexpr int kVkLWin = 0x5B;
constexpr int kVkRWin = 0x5C;
constexpr int kVkApps = 0x5D;

bool ValidKey(int vk) { return vk >= 0 && vk <= 255; }
// The top bit of a key's state byte means down; the low bit is the toggle state (Caps Lock and the
// like) and must be masked out.
bool Down(const BYTE* keys, int vk) { return (keys[vk] & 0x80) != 0; }

// The key codes AnyKeyPressed and GetKeyCheck look at, in their order.
struct KeyRange {
  int first, last;
};
// Both ends are inclusive and the first hit wins, so with Shift (16) and A (65) down GetKeyCheck
// returns 16. Codes outside the ranges, such as the mouse buttons 1 and 2, are not found.
constexpr KeyRange kSearchOrder[] = {{16, 18}, {8, 13}, {27, 135}};

template <class Test>
int FirstKey(Test test) {
  for (const KeyRange& r : kSearchOrder) {
    for (int vk = r.first; vk <= r.last; ++vk) {
      if (test(vk)) return vk;
    }
  }
  return 0;
}

void FillLastEight() { std::memset(THE_KEYBOARD.lastkeys, 0xFF, 8); }

template <size_t N>
int32_t LowestEvent(const int32_t (&events)[N]) {
  // The lowest-numbered event wins when several are set. A result of 0 can mean event 0 or no
  // event at all.
  for (size_t n = 0; n < N; ++n) {
    if (events[n]) return int32_t(n);
  }
  return 0;
}

bool ValidJoystick(int id) { return id >= 0 && id < SCAN_JOYSTICKS; }

// Joystick events 17-20 by the point of view's exact value.
struct PovEvent {
  DWORD pov;
  int event;
};
constexpr PovEvent kPovEvents[] = {
    {JOY_POVFORWARD, 17}, {JOY_POVBACKWARD, 18}, {JOY_POVLEFT, 19}, {JOY_POVRIGHT, 20}};

void ClearJoyEvents(JoystickState& j) { std::memset(j.events, 0, sizeof j.events); }

// Events `below` and `below + 1` of one axis against its centre.
void AxisEvents(JoystickState& j, int32_t value, int32_t centre, int below) {
  // Both comparisons are strict: with centre 10 and dead zone 20, values from -10 to 30 set
  // neither event, -11 sets the first and 31 the second.
  j.events[below] = value < centre - j.deadzone;
  j.events[below + 1] = value > centre + j.deadzone;
}

}  // namespace

// ================================================================= keyboard

void InitScanKeyboard(void) {
  Flush();
  KeyboardState& k = THE_KEYBOARD;
  k.current = k.buffer[0];
  k.previous = k.buffer[1];
  FillLastEight();
  // Ends the key history as a string, which the strstr in InLastEightKeys depends on.
  k.lastkeys[9] = 0;
  for (BYTE* b : {k.buffer[0], k.buffer[1]}) {
    // GetKeyboardState fills 256 bytes, so these two entries behind them outlast the scans.
    b[256] = 0xFF;
    b[257] = 0;
  }
  // Both buffers start from the same state, so a key already held now does not count as newly
  // pressed in the first scan.
  GetKeyboardState(k.buffer[0]);
  GetKeyboardState(k.buffer[1]);
}

void ScanKeyboard(void) {
  KeyboardState& k = THE_KEYBOARD;
  // The swap comes before the read: the last scan's state becomes the previous one and the older
  // buffer is overwritten. A press or release therefore shows for one scan, and a second scan in
  // the same frame would lose it.
  BYTE* swap = k.current;
  k.current = k.previous;
  k.previous = swap;
  k.pressed = k.held = 0;
  // This state follows the input messages the thread has taken from its queue, so without message
  // handling between scans the keys do not change.
  GetKeyboardState(k.current);
  // Cleared before the loop, so that these keys reach neither the held and pressed codes nor the
  // history.
  k.current[kVkLWin] = k.current[kVkRWin] = k.current[kVkApps] = 0;
  for (int vk = 0; vk < 256; ++vk) {
    if (!Down(k.current, vk)) continue;
    if (!Down(k.previous, vk)) {
      // Moves entries 1 to 9 down by one, terminator included; the new key then takes entry 8 and
      // entry 9 stays as it was.
      std::memmove(k.lastkeys, k.lastkeys + 1, 9);
      k.lastkeys[8] = char(vk);
      k.pressed = BYTE(vk);
    }
    // Codes are visited in ascending order, so the highest one down remains: with A (65) and B
    // (66) held, GetKey returns 66. The pressed code is settled the same way.
    k.held = BYTE(vk);
  }
}

BOOL KeyDown(int vk) { return ValidKey(vk) && Down(THE_KEYBOARD.current, vk); }

BOOL KeyPressed(int vk) {
  return ValidKey(vk) && Down(THE_KEYBOARD.current, vk) && !Down(THE_KEYBOARD.previous, vk);
}

BOOL KeyReleased(int vk) {
  return ValidKey(vk) && !Down(THE_KEYBOARD.current, vk) && Down(THE_KEYBOARD.previous, vk);
}

int GetKey(void) { return THE_KEYBOARD.held; }

int GetKeyPressed(void) { return THE_KEYBOARD.pressed; }

int AnyKeyPressed(void) { return FirstKey([](int vk) { return KeyPressed(vk) != FALSE; }); }

int GetKeyCheck(void) { return FirstKey([](int vk) { return KeyDown(vk) != FALSE; }); }

// Reading a key also resets its "pressed since the last read" bit, so presses made before the
// flush no longer show up in later GetAsyncKeyState calls.
void Flush(void) {
  for (int vk = 0; vk < 256; ++vk) GetAsyncKeyState(vk);
}

short GetKeyboard(int vk) { return GetAsyncKeyState(vk); }

char* GetLastEightKeys(void) { return THE_KEYBOARD.lastkeys; }

void ClearKeyLastEight(void) { FillLastEight(); }

// The history holds virtual-key codes, not characters: "AB" matches the letter keys A and B, while
// lower-case "ab" has the codes of numpad 1 and 2.
BOOL InLastEightKeys(const char* s) {
  if (!s || !std::strstr(THE_KEYBOARD.lastkeys, s)) return FALSE;
  FillLastEight();
  return TRUE;
}

BOOL QKeyDepressed(int count, const int* keys) {
  if (count <= 0 || !keys) return FALSE;
  for (int i = 0; i < count; ++i) {
    // Any non-zero result counts, so a key tapped since its last read can pass without being down
    // now.
    if (GetAsyncKeyState(keys[i]) == 0) return FALSE;
  }
  return TRUE;
}

BOOL QKeyboard(void) { return GetKeyboardType(0) != 0; }

// ==================================================================== mouse

BOOL InitScanMouse(void) {
  if (GetSystemMetrics(SM_CMOUSEBUTTONS) == 0) return FALSE;
  THE_MOUSE.centrex = MOUSE_CENTRE_X;
  THE_MOUSE.centrey = MOUSE_CENTRE_Y;
  std::memset(THE_MOUSE.events, 0, sizeof THE_MOUSE.events);
  THE_MOUSE.current = 0;
  return TRUE;
}

BOOL GetMouse(MouseInfo* info) {
  // Read before the checks, so both button globals are refreshed even when the call returns FALSE.
  _lbutton = GetAsyncKeyState(VK_LBUTTON);
  _rbutton = GetAsyncKeyState(VK_RBUTTON);
  POINT p;
  if (!info || !GetCursorPos(&p)) return FALSE;
  info->x = p.x;
  info->y = p.y;
  info->buttons = (bLButtonDown ? 1u : 0u) | (bRButtonDown ? 2u : 0u);
  return TRUE;
}

namespace {

// Steps 1 and 3 of both mouse scans: clear, read, button events.
void ReadMouse() {
  MouseState& m = THE_MOUSE;
  std::memset(m.events, 0, sizeof m.events);
  // When the read fails, info keeps its earlier contents and the button events are formed from
  // those.
  GetMouse(&m.info);
  m.events[MOUSE_EV_LBUTTON] = (m.info.buttons & 1) != 0;
  m.events[MOUSE_EV_RBUTTON] = (m.info.buttons & 2) != 0;
}

}  // namespace

int ScanMouse(void) {
  MouseState& m = THE_MOUSE;
  ReadMouse();
  // The cursor was put back to the centre by the last scan, so its distance from there is the
  // movement since then. 64 bits keep the subtraction from overflowing.
  int64_t dx = int64_t(m.info.x) - m.centrex;
  int64_t dy = int64_t(m.info.y) - m.centrey;
  // The large-movement events add to the small ones: dx = 250 sets both MOUSE_EV_RIGHT and 14.
  // Movement below a threshold is not carried over, as the cursor is centred again: 3 pixels per
  // scan never set an event.
  m.events[MOUSE_EV_RIGHT] = dx > 3;
  m.events[MOUSE_EV_LEFT] = dx < -3;
  m.events[MOUSE_EV_DOWN] = dy > 15;
  m.events[MOUSE_EV_UP] = dy < -15;
  m.events[14] = dx > 200;
  m.events[13] = dx < -200;
  m.events[12] = dy > 1000;
  m.events[11] = dy < -1000;
  m.centrex = MOUSE_CENTRE_X;
  m.centrey = MOUSE_CENTRE_Y;
  SetCursorPos(MOUSE_CENTRE_X, MOUSE_CENTRE_Y);
  m.current = LowestEvent(m.events);
  return 1;
}

// Leaves the cursor where it is, for use with a visible pointer; the movement events stay 0
// because ReadMouse has cleared them.
int ScanMouse_ButtonsOnly(void) {
  ReadMouse();
  THE_MOUSE.current = LowestEvent(THE_MOUSE.events);
  return 1;
}

BOOL MouseEvent(int n) { return n >= 0 && n < MOUSE_EVENTS && THE_MOUSE.events[n] != 0; }

int GetMouseEvent(void) { return THE_MOUSE.current; }

int QMouse(void) { return GetSystemMetrics(SM_CMOUSEBUTTONS); }

// Just reports the centre position; the cursor itself is not moved.
void CenterMouse(POINT* point) {
  if (point) *point = POINT{MOUSE_CENTRE_X, MOUSE_CENTRE_Y};
}

// ================================================================ joysticks

int normalize(int value, int min, int max) {
  // An axis without extent would divide by zero and counts as centred. Otherwise min maps to -100
  // and max to 100: in 0 to 65535, 32767 gives 99 - 100 = -1 after truncation.
  if (min == max) return 0;
  // Wider than the 32-bit arithmetic it stands for, so that no value
  // overflows; the same results wherever that arithmetic does not.
  return int((int64_t(value) - min) * 200 / (int64_t(max) - min) - 100);
}

int QJoystick(void) {
  int count = 0;
  // This is the number of joysticks the system supports, not of those attached, so each id is
  // probed with a read.
  UINT ids = joyGetNumDevs();
  for (UINT id = 0; id < ids; ++id) {
    JOYINFO info;
    if (joyGetPos(id, &info) == JOYERR_NOERROR) ++count;
  }
  return count;
}

BOOL InitScanJoystick(int id) {
  if (!ValidJoystick(id)) return FALSE;
  JoystickState& j = THE_JOYSTICK[id];
  joyGetDevCapsA(UINT(id), &j.caps, sizeof j.caps);
  // joyGetPosEx needs the size and flags filled in beforehand. ScanJoystick does not set them
  // again and relies on these values.
  j.pos.dwSize = sizeof(JOYINFOEX);
  j.pos.dwFlags = JOY_RETURNALL;
  if (joyGetPosEx(UINT(id), &j.pos) != JOYERR_NOERROR) return FALSE;
  joyGetDevCapsA(UINT(id), &j.caps, sizeof j.caps);
  ClearJoyEvents(j);
  j.cx = j.cy = j.cz = j.cr = 0;
  j.current = 0;
  j.deadzone = JOY_DEADZONE;
  return TRUE;
}

int ScanJoystick(int id) {
  if (!ValidJoystick(id)) return 0;
  JoystickState& j = THE_JOYSTICK[id];
  ClearJoyEvents(j);
  if (joyGetPosEx(UINT(id), &j.pos) != JOYERR_NOERROR) {
    // No values, no events; the size and flags stay so that the next read
    // can succeed once the joystick answers again.
    JOYINFOEX cleared{};
    cleared.dwSize = j.pos.dwSize;
    cleared.dwFlags = j.pos.dwFlags;
    j.pos = cleared;
    j.current = 0;
    return 0;
  }
  const JOYCAPSA& c = j.caps;
  int32_t x = normalize(int(j.pos.dwXpos), int(c.wXmin), int(c.wXmax));
  int32_t y = normalize(int(j.pos.dwYpos), int(c.wYmin), int(c.wYmax));
  // The scaled value replaces the raw one. A negative value wraps in the unsigned field, and
  // GetJoyXpos and GetJoyYpos get it back by casting to int32_t.
  j.pos.dwXpos = DWORD(x);
  j.pos.dwYpos = DWORD(y);
  // Only the first eight buttons have events; GetJoyButtons returns the whole mask.
  for (int b = 0; b < 8; ++b) j.events[JOY_EV_BUTTON1 + b] = (j.pos.dwButtons >> b) & 1;
  AxisEvents(j, y, j.cy, JOY_EV_UP);
  AxisEvents(j, x, j.cx, JOY_EV_LEFT);
  if (c.wCaps & JOYCAPS_HASZ) {
    int32_t z = normalize(int(j.pos.dwZpos), int(c.wZmin), int(c.wZmax));
    j.pos.dwZpos = DWORD(z);
    AxisEvents(j, z, j.cz, 5);
  }
  if (c.wCaps & JOYCAPS_HASR) {
    int32_t r = normalize(int(j.pos.dwRpos), int(c.wRmin), int(c.wRmax));
    j.pos.dwRpos = DWORD(r);
    AxisEvents(j, r, j.cr, 7);
  }
  if (c.wCaps & JOYCAPS_HASPOV) {
    for (const PovEvent& p : kPovEvents) {
      // A diagonal such as 4500 (45 degrees) equals none of the four values and sets no event.
      if (j.pos.dwPOV == p.pov) j.events[p.event] = 1;
    }
  }
  j.current = LowestEvent(j.events);
  return 1;
}

void CenterJoystick(int id) {
  if (!ValidJoystick(id)) return;
  // The fresh scan supplies scaled positions, the units AxisEvents compares in. If it fails the
  // positions are zeroed, and the centre becomes 0.
  ScanJoystick(id);
  JoystickState& j = THE_JOYSTICK[id];
  j.cx = int32_t(j.pos.dwXpos);
  j.cy = int32_t(j.pos.dwYpos);
  j.cz = int32_t(j.pos.dwZpos);
}

BOOL JoyEvent(int id, int n) {
  return ValidJoystick(id) && n >= 0 && n < JOY_EVENTS && THE_JOYSTICK[id].events[n] != 0;
}

int GetJoyEvent(int id) { return ValidJoystick(id) ? THE_JOYSTICK[id].current : 0; }

int GetJoyXpos(int id) { return ValidJoystick(id) ? int32_t(THE_JOYSTICK[id].pos.dwXpos) : 0; }

int GetJoyYpos(int id) { return ValidJoystick(id) ? int32_t(THE_JOYSTICK[id].pos.dwYpos) : 0; }

int GetJoyButtons(int id) { return ValidJoystick(id) ? int(THE_JOYSTICK[id].pos.dwButtons) : 0; }

// True when at least one button of the mask is down: mask 3 is met by button 1 or button 2 alone.
BOOL IsJoyButtonDown(int id, int mask) {
  return ValidJoystick(id) && (THE_JOYSTICK[id].pos.dwButtons & DWORD(mask)) != 0;
}

// Null outputs are skipped. A bad id leaves the outputs untouched, whereas the single getters
// return 0 for it.
void GetJoyXYB(int id, int* x, int* y, int* buttons) {
  if (!ValidJoystick(id)) return;
  if (x) *x = GetJoyXpos(id);
  if (y) *y = GetJoyYpos(id);
  if (buttons) *buttons = GetJoyButtons(id);
}

void InitGameInput(GameInput* input) {
  if (!input) return;
  *input = GameInput{};
  int count = QJoystick();
  for (int id = 0; id < count && id < int(kJoystickIds); ++id) {
    joyGetDevCapsA(UINT(id), &input->caps[id], sizeof input->caps[id]);
    // UpdateJoystick and GetJoystick pass over ids not marked here, so a joystick attached later
    // needs another InitGameInput.
    if (joyGetPos(UINT(id), &input->pos[id]) == JOYERR_NOERROR) input->present[id] = 1;
  }
  Flush();
}

void UpdateJoystick(GameInput* input) {
  if (!input) return;
  for (int id = 0; id < int(kJoystickIds); ++id) {
    // Reading into scratch first keeps the last good position when the read fails.
    if (input->present[id] && joyGetPos(UINT(id), &input->scratch) == JOYERR_NOERROR) {
      input->pos[id] = input->scratch;
    }
  }
}

BOOL GetJoystick(int n, JOYINFO* out, GameInput* input) {
  // Joysticks are numbered from 1 here, so n = 1 is slot 0.
  if (!out || !input || n < 1 || n > int(kJoystickIds) || !input->present[n - 1]) return FALSE;
  const JOYCAPSA& c = input->caps[n - 1];
  *out = input->pos[n - 1];
  // Only the caller's copy is scaled. The stored position stays raw, so repeated calls do not
  // scale it twice; negative results must be cast back to int.
  out->wXpos = UINT(normalize(int(out->wXpos), int(c.wXmin), int(c.wXmax)));
  out->wYpos = UINT(normalize(int(out->wYpos), int(c.wYmin), int(c.wYmax)));
  out->wZpos = UINT(normalize(int(out->wZpos), int(c.wZmin), int(c.wZmax)));
  return TRUE;
}
