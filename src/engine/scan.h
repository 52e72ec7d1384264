// Keyboard, mouse and joystick scanning: once a frame the scans take a
// snapshot of each device (key states, mouse "events", normalised joystick
// axes and their direction and button "events"); everything else in the
// program queries the snapshot as often as it likes during that frame.
#pragma once

#include <cstdint>

#include "platform/input.h"

// ------------------------------------------------------------------ keyboard

// Two key-state buffers of 256 Windows key states (bit 7: down), then 0xFF and 0.
constexpr int KEYSTATE_SIZE = 258;

struct KeyboardState {
  BYTE* current;   // the buffer of the last scan
  BYTE* previous;  // the buffer of the scan before
  BYTE buffer[2][KEYSTATE_SIZE];
  BYTE pressed;  // the highest code newly pressed at the last scan, 0 none
  BYTE held;     // the highest code held at the last scan, 0 none
  // The codes of the last nine newly pressed keys, oldest first, then a 0.
  char lastkeys[10];
};
extern KeyboardState THE_KEYBOARD;

void InitScanKeyboard(void);
void ScanKeyboard(void);
// Key queries on the last two scans; FALSE for a code outside 0..255.
BOOL KeyDown(int vk);
BOOL KeyPressed(int vk);   // up at the scan before, down at the last one
BOOL KeyReleased(int vk);  // down before, up now
int GetKey(void);
int GetKeyPressed(void);
// The first newly pressed (AnyKeyPressed) or held (GetKeyCheck) key among
// codes 16-18, then 8-13, then 27-135; 0 when none.
int AnyKeyPressed(void);
int GetKeyCheck(void);
// Asks the asynchronous state of every key, which forgets recorded presses.
void Flush(void);
short GetKeyboard(int vk);
char* GetLastEightKeys(void);
void ClearKeyLastEight(void);
BOOL InLastEightKeys(const char* s);
BOOL QKeyDepressed(int count, const int* keys);
BOOL QKeyboard(void);

// --------------------------------------------------------------------- mouse

struct MouseInfo {
  int32_t x;         // screen cursor position
  int32_t y;
  uint32_t buttons;  // bit 0 left, bit 1 right
};

constexpr int MOUSE_EVENTS = 16;
constexpr int MOUSE_EV_UP = 1;       // dy < -15
constexpr int MOUSE_EV_DOWN = 2;     // dy > 15
constexpr int MOUSE_EV_LEFT = 3;     // dx < -3
constexpr int MOUSE_EV_RIGHT = 4;    // dx > 3
constexpr int MOUSE_EV_LBUTTON = 5;
constexpr int MOUSE_EV_RBUTTON = 6;
// 11 dy < -1000, 12 dy > 1000, 13 dx < -200, 14 dx > 200

// Where the cursor is put back after every full mouse scan.
constexpr int MOUSE_CENTRE_X = 320;
constexpr int MOUSE_CENTRE_Y = 240;

struct MouseState {
  MouseInfo info;  // as the last scan read it
  int32_t centrex, centrey;
  int32_t events[MOUSE_EVENTS];
  int32_t current;  // the lowest event set at the last scan, 0 none
};
extern MouseState THE_MOUSE;

// Set and cleared by the shell's window procedure from the button messages
// over the client area; defined by the shell.
extern int bLButtonDown, bRButtonDown;

// The asynchronous button states at the last GetMouse; nothing reads them.
extern short _lbutton, _rbutton;

BOOL InitScanMouse(void);
BOOL GetMouse(MouseInfo* info);
int ScanMouse(void);
int ScanMouse_ButtonsOnly(void);
BOOL MouseEvent(int n);  // FALSE for n outside 0..15
int GetMouseEvent(void);
int QMouse(void);
void CenterMouse(POINT* point);

// ------------------------------------------------------------------ joysticks

constexpr int JOY_EVENTS = 32;
constexpr int JOY_EV_UP = 1;
constexpr int JOY_EV_DOWN = 2;
constexpr int JOY_EV_LEFT = 3;
constexpr int JOY_EV_RIGHT = 4;
// 5, 6: Z below or above its centre; 7, 8: R below or above
constexpr int JOY_EV_BUTTON1 = 9;  // ... button 8 is 16
// 17-20: point of view forward, backward, left, right

constexpr int JOY_DEADZONE = 50;

struct JoystickState {
  JOYCAPSA caps;
  JOYINFOEX pos;  // after a scan X, Y, Z and R hold the normalised values
  int32_t deadzone;
  int32_t cx, cy, cz, cr;  // centres, normalised units
  int32_t events[JOY_EVENTS];
  int32_t current;  // the lowest event set at the last scan, 0 none
};
// Joystick ids 0 and 1; every joystick call refuses other ids (FALSE or 0).
constexpr int SCAN_JOYSTICKS = 2;
extern JoystickState THE_JOYSTICK[SCAN_JOYSTICKS];

int normalize(int value, int min, int max);

int QJoystick(void);
BOOL InitScanJoystick(int id);
int ScanJoystick(int id);
void CenterJoystick(int id);
BOOL JoyEvent(int id, int n);  // FALSE for n outside 0..31
int GetJoyEvent(int id);
int GetJoyXpos(int id);
int GetJoyYpos(int id);
int GetJoyButtons(int id);
BOOL IsJoyButtonDown(int id, int mask);
void GetJoyXYB(int id, int* x, int* y, int* buttons);

// The older polled interface over up to 16 joysticks.
struct GameInput {
  int present[kJoystickIds];  // 1 when the id answered at InitGameInput
  JOYCAPSA caps[kJoystickIds];
  JOYINFO pos[kJoystickIds];  // the last positions
  JOYINFO scratch;
};
void InitGameInput(GameInput* input);
void UpdateJoystick(GameInput* input);
// Joystick n (1-based) into `out`, X, Y and Z normalised (stored as signed
// values in the unsigned fields); FALSE when n is out of range or absent.
BOOL GetJoystick(int n, JOYINFO* out, GameInput* input);
