// Keyboard, mouse and joystick scanning over the headless layer: key presses
// and releases between scans, the forced-up Windows keys, the search order of
// AnyKeyPressed, the recent-keys window, the mouse event table and its
// thresholds, normalisation, the joystick events around a centre of 0 and
// another, refused ids and event numbers, a joystick that stops and starts
// answering, the older polled interface, and a sequence of frames driven by
// the script.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/scan.h"
#include "platform/clock.h"
#include "support/platform_fixture.h"

// The shell's button flags, set here by the test window's procedure.
int bLButtonDown, bRButtonDown;

namespace {

void RunTo(uint64_t ms) {
  uint64_t now = plat::GetClock().NowMs();
  if (now < ms) Sleep(DWORD(ms - now));
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// What the shell's window procedure does with the button messages.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN) bLButtonDown = 1;
  if (msg == WM_LBUTTONUP) bLButtonDown = 0;
  if (msg == WM_RBUTTONDOWN) bRButtonDown = 1;
  if (msg == WM_RBUTTONUP) bRButtonDown = 0;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

std::set<int> MouseEvents() {
  std::set<int> set;
  for (int n = 0; n < MOUSE_EVENTS; ++n) {
    if (MouseEvent(n)) set.insert(n);
  }
  return set;
}

std::set<int> JoyEvents(int id) {
  std::set<int> set;
  for (int n = 0; n < JOY_EVENTS; ++n) {
    if (JoyEvent(id, n)) set.insert(n);
  }
  return set;
}

std::string Window() { return std::string(GetLastEightKeys(), 10); }

class ScanTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    bLButtonDown = bRButtonDown = 0;
    HeadlessTest::SetUp();
  }
  // Restarts with `script`, a window over (0, 0) - (640, 480) and the
  // keyboard scanner ready.
  void Start(const std::string& script) {
    Restart(script);
    WNDCLASS wc{};
    wc.lpfnWndProc = ButtonProc;
    wc.lpszClassName = "ScanTest";
    ASSERT_NE(RegisterClass(&wc), 0);
    ASSERT_NE(CreateWindowEx(0, "ScanTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
    RunTo(0);
    InitScanKeyboard();
  }
  // One frame of the first task: the scans at time `ms`.
  void Frame(uint64_t ms) {
    RunTo(ms);
    ScanKeyboard();
    ScanMouse_ButtonsOnly();
    ScanJoystick(0);
  }
};

// ---------------------------------------------------------------- keyboard

TEST_F(ScanTest, HeldKeyThenNewKey) {
  Start(
      "at 10 key 0x41 down\n"
      "at 20 key 0x42 down\n"
      "at 40 key 0x42 up\n");
  Frame(10);
  EXPECT_TRUE(KeyPressed(0x41));
  Frame(20);
  EXPECT_TRUE(KeyPressed(0x42));
  EXPECT_FALSE(KeyPressed(0x41));
  EXPECT_TRUE(KeyDown(0x41));
  EXPECT_EQ(GetKey(), 0x42);
  EXPECT_EQ(GetKeyPressed(), 0x42);
  Frame(30);
  EXPECT_FALSE(KeyPressed(0x42));
  EXPECT_TRUE(KeyDown(0x42));
  EXPECT_EQ(GetKeyPressed(), 0);
  EXPECT_EQ(GetKey(), 0x42);
  Frame(40);
  EXPECT_TRUE(KeyReleased(0x42));
  EXPECT_FALSE(KeyReleased(0x41));
  EXPECT_EQ(GetKey(), 0x41);
  Frame(50);
  EXPECT_FALSE(KeyReleased(0x42));
  // Codes outside 0..255 are refused, not read from beyond the buffers.
  for (int vk : {-1, 256, 257, 0x141}) {
    EXPECT_FALSE(KeyDown(vk));
    EXPECT_FALSE(KeyPressed(vk));
    EXPECT_FALSE(KeyReleased(vk));
  }
}

TEST_F(ScanTest, WindowsKeysNeverReportDown) {
  Start(
      "at 10 key 0x5B down\n"
      "at 10 key 0x5C down\n"
      "at 10 key 0x5D down\n");
  std::string before = Window();
  Frame(10);
  Frame(20);
  for (int vk : {0x5B, 0x5C, 0x5D}) {
    EXPECT_FALSE(KeyDown(vk));
    EXPECT_FALSE(KeyPressed(vk));
  }
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKeyPressed(), 0);
  EXPECT_EQ(Window(), before);
  // The asynchronous state is the system's, not the snapshot's.
  EXPECT_NE(GetKeyboard(0x5B), 0);
}

struct SearchCase {
  const char* keys;  // pressed together
  int anyPressed;
  int highest;
};

TEST_F(ScanTest, AnyKeyPressedSearchOrder) {
  const SearchCase cases[] = {
      {"0x41 0x10", 0x10, 0x41},  // Shift comes first
      {"0x20 0x0D", 0x0D, 0x20},  // then 8-13, then 27-135
      {"0x12 0x11", 0x11, 0x12},  // the first found, not the highest
      {"0xBA", 0, 0xBA},          // outside the searched codes
      {"0x87 0x88", 0x87, 0x88},  // 135 is the last one searched
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string script;
    std::string keys = c.keys;
    for (size_t at = 0; at < keys.size(); at += 5) script += "at 10 key " + keys.substr(at, 4) + " down\n";
    Start(script);
    Frame(10);
    EXPECT_EQ(AnyKeyPressed(), c.anyPressed);
    EXPECT_EQ(GetKeyPressed(), c.highest);
    Frame(20);  // still held, no longer new
    EXPECT_EQ(AnyKeyPressed(), 0);
    EXPECT_EQ(GetKeyCheck(), c.anyPressed);
  }
}

TEST_F(ScanTest, RecentKeysWindow) {
  // Ten keys, one a frame, A to J; then two in one frame.
  std::string script;
  for (int i = 0; i < 10; ++i) {
    script += "at " + std::to_string(10 * (i + 1)) + " key 0x" + std::to_string(41 + i) + " down\n";
  }
  script += "at 200 key 0x31 down\nat 200 key 0x30 down\n";
  Start(script);
  EXPECT_EQ(Window(), std::string(8, '\xFF') + std::string(2, '\0'));
  for (int i = 0; i < 10; ++i) Frame(10 * uint64_t(i + 1));
  // 0x41..0x49, then 0x50 (scripted as hexadecimal 41..50).
  EXPECT_EQ(Window(), std::string("BCDEFGHIP") + '\0');
  EXPECT_FALSE(InLastEightKeys("ABC"));
  EXPECT_EQ(Window(), std::string("BCDEFGHIP") + '\0');
  EXPECT_TRUE(InLastEightKeys("HIP"));
  EXPECT_EQ(Window(), std::string(8, '\xFF') + "P" + '\0');
  EXPECT_FALSE(InLastEightKeys("HIP"));
  EXPECT_FALSE(InLastEightKeys(nullptr));
  Frame(200);  // both enter the window, in code order
  EXPECT_EQ(Window(), std::string(6, '\xFF') + "P01" + '\0');
  EXPECT_EQ(GetKeyPressed(), 0x31);
  ClearKeyLastEight();
  EXPECT_EQ(Window(), std::string(8, '\xFF') + "1" + '\0');
}

TEST_F(ScanTest, FlushForgetsRecordedPresses) {
  Start("at 10 key 0x41 down\nat 10 key 0x41 up\n");
  RunTo(10);
  int keys[] = {0x41};
  EXPECT_TRUE(QKeyDepressed(1, keys));  // pressed since the last query
  EXPECT_FALSE(QKeyDepressed(1, keys));
  EXPECT_FALSE(QKeyDepressed(0, keys));
  EXPECT_FALSE(QKeyDepressed(1, nullptr));
  Restart("at 10 key 0x41 down\nat 10 key 0x41 up\n");
  RunTo(10);
  Flush();
  EXPECT_EQ(GetKeyboard(0x41), 0);
  EXPECT_TRUE(QKeyboard());
}

TEST_F(ScanTest, InitScanKeyboardForgetsPressesRecordedBeforeIt) {
  Restart("at 10 key 0x41 down\nat 10 key 0x41 up\n");
  RunTo(10);
  InitScanKeyboard();
  EXPECT_EQ(GetKeyboard(0x41), 0);
}

// ------------------------------------------------------------------- mouse

struct MouseCase {
  int dx, dy;
  int left, right;
  std::set<int> events;
  int current;
};

TEST_F(ScanTest, MouseEventTable) {
  const MouseCase cases[] = {
      {4, 10, 0, 0, {4}, 4},
      {4, 20, 0, 0, {2, 4}, 2},
      {0, 0, 1, 0, {5}, 5},
      {0, 0, 0, 1, {6}, 6},
      {4, 0, 1, 1, {4, 5, 6}, 4},
      {3, 15, 0, 0, {}, 0},
      {-3, -15, 0, 0, {}, 0},
      {-4, -16, 0, 0, {1, 3}, 1},
      {200, 1000, 0, 0, {2, 4}, 2},
      {201, 1001, 0, 0, {2, 4, 12, 14}, 2},
      {-201, -1001, 0, 0, {1, 3, 11, 13}, 1},
  };
  // The cursor is moved by the script (a mouse may move further than the
  // 1024 x 768 headless screen would let SetCursorPos put it).
  std::string script;
  int i = 0;
  for (const MouseCase& c : cases) {
    script += "at " + std::to_string(10 * ++i) + " mouse " + std::to_string(320 + c.dx) + " " +
              std::to_string(240 + c.dy) + "\n";
  }
  Start(script);
  ASSERT_TRUE(InitScanMouse());
  EXPECT_EQ(THE_MOUSE.centrex, 320);
  EXPECT_EQ(THE_MOUSE.centrey, 240);
  i = 0;
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " buttons " << c.left << c.right);
    bLButtonDown = c.left;
    bRButtonDown = c.right;
    RunTo(uint64_t(10 * ++i));
    EXPECT_NE(ScanMouse(), 0);
    EXPECT_EQ(MouseEvents(), c.events);
    EXPECT_EQ(GetMouseEvent(), c.current);
    EXPECT_EQ(THE_MOUSE.info.x, 320 + c.dx);
    EXPECT_EQ(THE_MOUSE.info.y, 240 + c.dy);
    EXPECT_EQ(THE_MOUSE.info.buttons, unsigned(c.left | c.right << 1));
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));  // put back for the next scan
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 240);
  }
  EXPECT_FALSE(MouseEvent(-1));
  EXPECT_FALSE(MouseEvent(16));
}

TEST_F(ScanTest, ButtonsOnlyScanLeavesTheCursor) {
  Start("");
  ASSERT_TRUE(SetCursorPos(600, 10));
  bRButtonDown = 1;
  EXPECT_NE(ScanMouse_ButtonsOnly(), 0);
  EXPECT_EQ(MouseEvents(), std::set<int>{6});
  EXPECT_EQ(GetMouseEvent(), 6);
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 600);
  EXPECT_EQ(p.y, 10);
}

TEST_F(ScanTest, GetMouseFailureLeavesTheRecord) {
  Start("");
  MouseInfo info{7, 8, 3};
  EXPECT_FALSE(GetMouse(nullptr));
  platform_->Stop();  // no screen: the cursor cannot be read
  EXPECT_FALSE(GetMouse(&info));
  EXPECT_EQ(info.x, 7);
  EXPECT_EQ(info.y, 8);
  EXPECT_EQ(info.buttons, 3u);
}

// --------------------------------------------------------------- joysticks

struct NormalizeCase {
  int value, min, max, expected;
};

TEST(Normalize, TruncatesTowardZero) {
  const NormalizeCase cases[] = {
      {5, 7, 7, 0},           {0, 0, 65535, -100}, {65535, 0, 65535, 100}, {32768, 0, 65535, 0},
      {32767, 0, 65535, -1},  {1, 0, 3, -34},      {-1, 0, 3, -166},       {2, 3, 0, -34},
      {40960, 0, 65535, 25},  {255, 0, 255, 100},
  };
  for (const NormalizeCase& c : cases) {
    EXPECT_EQ(normalize(c.value, c.min, c.max), c.expected) << c.value << " in " << c.min << ".." << c.max;
  }
}

struct StickCase {
  const char* line;  // after "joy 0 axes "
  int x, y;
  std::set<int> events;
  int current;
};

TEST_F(ScanTest, ScriptedJoystickEvents) {
  const StickCase cases[] = {
      {"0 32768 buttons 0 pov -1", -100, 0, {3}, 3},
      {"40960 32768 buttons 0 pov -1", 25, 0, {}, 0},     // inside the dead zone
      {"49152 32768 buttons 0 pov -1", 50, 0, {}, 0},     // on its edge
      {"49479 32768 buttons 0 pov -1", 51, 0, {4}, 4},
      {"32768 0 buttons 0 pov -1", 0, -100, {1}, 1},
      {"32768 65535 buttons 0 pov -1", 0, 100, {2}, 2},
      {"32768 32768 buttons 0x5 pov -1", 0, 0, {9, 11}, 9},
      {"32768 0 buttons 0x5 pov -1", 0, -100, {1, 9, 11}, 1},
      {"32768 32768 buttons 0x180 pov -1", 0, 0, {16}, 16},  // button 9 has no event
      {"32768 32768 buttons 0 pov 0", 0, 0, {17}, 17},
      {"32768 32768 buttons 0 pov 18000", 0, 0, {18}, 18},
      {"32768 32768 buttons 0 pov 27000", 0, 0, {19}, 19},
      {"32768 32768 buttons 0 pov 9000", 0, 0, {20}, 20},
      {"32768 32768 buttons 0 pov 4500", 0, 0, {}, 0},
      {"32768 32768 0 buttons 0 pov -1", 0, 0, {5}, 5},
      {"32768 32768 65535 65535 buttons 0 pov -1", 0, 0, {6, 8}, 6},
      {"32768 32768 32768 0 buttons 0 pov -1", 0, 0, {7}, 7},
      {"65535 65535 0 0 buttons 0x1 pov 18000", 100, 100, {2, 4, 5, 7, 9, 18}, 2},
  };
  for (const StickCase& c : cases) {
    SCOPED_TRACE(c.line);
    Start(std::string("at 0 joy 0 axes ") + c.line + "\n");
    ASSERT_TRUE(InitScanJoystick(0));
    EXPECT_EQ(THE_JOYSTICK[0].deadzone, 50);
    EXPECT_NE(ScanJoystick(0), 0);
    EXPECT_EQ(GetJoyXpos(0), c.x);
    EXPECT_EQ(GetJoyYpos(0), c.y);
    EXPECT_EQ(JoyEvents(0), c.events);
    EXPECT_EQ(GetJoyEvent(0), c.current);
  }
}

TEST_F(ScanTest, EachAxisUsesItsOwnRange) {
  Start(
      "at 0 joy 1 axes 32768 32768 50 0 buttons 0 pov -1\n"
      "at 10 joy 1 axes 32768 32768 50 65535 buttons 0 pov -1\n");
  ASSERT_TRUE(InitScanJoystick(1));
  THE_JOYSTICK[1].caps.wZmax = 100;  // a Z axis of its own range
  ASSERT_NE(ScanJoystick(1), 0);
  EXPECT_EQ(int32_t(THE_JOYSTICK[1].pos.dwZpos), 0);
  EXPECT_EQ(int32_t(THE_JOYSTICK[1].pos.dwRpos), -100);
  EXPECT_EQ(JoyEvents(1), std::set<int>{7});
  RunTo(10);
  ASSERT_NE(ScanJoystick(1), 0);
  EXPECT_EQ(int32_t(THE_JOYSTICK[1].pos.dwRpos), 100);
  EXPECT_EQ(JoyEvents(1), std::set<int>{8});
}

TEST_F(ScanTest, JoystickIdsOutsideTheTableAreRefused) {
  Start("at 0 joy 0 axes 0 0 buttons 0xFF pov 0\nat 0 joy 2 axes 0 0 buttons 0 pov 0\n");
  ASSERT_TRUE(InitScanJoystick(0));
  ASSERT_NE(ScanJoystick(0), 0);
  JoystickState before[SCAN_JOYSTICKS];
  std::memcpy(before, THE_JOYSTICK, sizeof before);
  int x = 7, y = 8, buttons = 9;
  for (int id : {-1, 2, 16}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(InitScanJoystick(id));
    EXPECT_EQ(ScanJoystick(id), 0);
    CenterJoystick(id);
    EXPECT_FALSE(JoyEvent(id, 3));
    EXPECT_EQ(GetJoyEvent(id), 0);
    EXPECT_EQ(GetJoyXpos(id), 0);
    EXPECT_EQ(GetJoyYpos(id), 0);
    EXPECT_EQ(GetJoyButtons(id), 0);
    EXPECT_FALSE(IsJoyButtonDown(id, -1));
    GetJoyXYB(id, &x, &y, &buttons);
  }
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  EXPECT_EQ(buttons, 9);
  EXPECT_EQ(std::memcmp(before, THE_JOYSTICK, sizeof before), 0);
  EXPECT_TRUE(JoyEvent(0, 3));
  EXPECT_FALSE(JoyEvent(0, -1));
  EXPECT_FALSE(JoyEvent(0, 32));
  GetJoyXYB(0, &x, &y, &buttons);
  EXPECT_EQ(x, -100);
  EXPECT_EQ(y, -100);
  EXPECT_EQ(buttons, 0xFF);
  EXPECT_TRUE(IsJoyButtonDown(0, 0x80));
  EXPECT_FALSE(IsJoyButtonDown(0, 0x100));
}

TEST_F(ScanTest, CountsAndMissingJoysticks) {
  Start("at 0 joy 0 axes 0 0 buttons 0 pov -1\nat 0 joy 5 axes 0 0 buttons 0 pov -1\n");
  EXPECT_EQ(QJoystick(), 2);
  EXPECT_FALSE(InitScanJoystick(1));
  EXPECT_EQ(ScanJoystick(1), 0);
  EXPECT_EQ(JoyEvents(1), std::set<int>{});
}

// A joystick that the test plugs in and pulls out.
bool gPlugged = false;
uint32_t gButtons = 0;
bool ReadFake(int id, plat::JoystickReading* out) {
  if (id != 0 || !gPlugged) return false;
  out->axis[0] = 0;
  out->axis[1] = 65535;
  out->buttonCount = 4;
  out->buttons = gButtons;
  return true;
}
const plat::InputSource kFake{ReadFake, nullptr};

TEST_F(ScanTest, JoystickAnswersAgainAfterAFailedRead) {
  Start("");
  plat::SetInputSource(&kFake);
  gPlugged = true;
  gButtons = 0x2;
  ASSERT_TRUE(InitScanJoystick(0));
  ASSERT_NE(ScanJoystick(0), 0);
  EXPECT_EQ(JoyEvents(0), (std::set<int>{2, 3, 10}));
  gPlugged = false;
  EXPECT_EQ(ScanJoystick(0), 0);
  EXPECT_EQ(JoyEvents(0), std::set<int>{});
  EXPECT_EQ(GetJoyEvent(0), 0);
  EXPECT_EQ(GetJoyXpos(0), 0);
  EXPECT_EQ(GetJoyYpos(0), 0);
  EXPECT_EQ(GetJoyButtons(0), 0);
  gPlugged = true;
  gButtons = 0x1;
  ASSERT_NE(ScanJoystick(0), 0);  // without a new InitScanJoystick
  EXPECT_EQ(JoyEvents(0), (std::set<int>{2, 3, 9}));
  EXPECT_EQ(GetJoyEvent(0), 2);
}

// A four-axis joystick at id 0 whose axes the test sets.
struct Stick {
  bool plugged = false;
  uint32_t axis[4] = {};
};
Stick gStick;
bool ReadStick(int id, plat::JoystickReading* out) {
  if (id != 0 || !gStick.plugged) return false;
  out->axisCount = 4;
  for (int n = 0; n < 4; ++n) out->axis[n] = gStick.axis[n];
  out->buttonCount = 4;
  return true;
}
const plat::InputSource kStick{ReadStick, nullptr};

void SetStick(uint32_t x, uint32_t y, uint32_t z, uint32_t r) {
  gStick.plugged = true;
  gStick.axis[0] = x;
  gStick.axis[1] = y;
  gStick.axis[2] = z;
  gStick.axis[3] = r;
}

TEST_F(ScanTest, CentredJoystickEventsAreTakenAroundItsCentre) {
  Start("");
  plat::SetInputSource(&kStick);
  // Normalised X 50, Y -50, Z 100, R -100 become the centre of X, Y and Z;
  // R keeps its centre 0.
  SetStick(49152, 16384, 65535, 0);
  ASSERT_TRUE(InitScanJoystick(0));
  CenterJoystick(0);
  const JoystickState& j = THE_JOYSTICK[0];
  EXPECT_EQ(j.cx, 50);
  EXPECT_EQ(j.cy, -50);
  EXPECT_EQ(j.cz, 100);
  EXPECT_EQ(j.cr, 0);
  struct Case {
    uint32_t x, y, z, r;  // raw axes
    std::set<int> events;
  };
  // Normalised: X -10 / 100, Y 10 / -100, Z 40 / 100, R -100 / 0.
  const Case cases[] = {
      {29492, 36045, 45875, 0, {2, 3, 5, 7}},   // each axis beyond its own dead zone
      {65535, 0, 65535, 32768, {}},             // 50 from each centre: inside
      {49152, 16384, 65535, 0, {7}},            // at the centre; R still around 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z << " " << c.r);
    SetStick(c.x, c.y, c.z, c.r);
    ASSERT_NE(ScanJoystick(0), 0);
    EXPECT_EQ(JoyEvents(0), c.events);
  }
}

TEST_F(ScanTest, OlderPolledInterfaceUpdatesAndNormalisesXYZ) {
  Start("at 10 key 0x41 down\nat 10 key 0x41 up\n");
  plat::SetInputSource(&kStick);
  SetStick(0, 65535, 32768, 0);
  RunTo(10);
  GameInput input;
  InitGameInput(&input);
  EXPECT_EQ(GetKeyboard(0x41), 0);  // flushed
  EXPECT_EQ(input.present[0], 1);
  EXPECT_EQ(input.present[1], 0);
  JOYINFO out{};
  ASSERT_TRUE(GetJoystick(1, &out, &input));
  EXPECT_EQ(int(out.wXpos), -100);
  EXPECT_EQ(int(out.wYpos), 100);
  EXPECT_EQ(int(out.wZpos), 0);
  // Moved: the copy changes only once UpdateJoystick has read it.
  SetStick(65535, 0, 65535, 0);
  ASSERT_TRUE(GetJoystick(1, &out, &input));
  EXPECT_EQ(int(out.wXpos), -100);
  UpdateJoystick(&input);
  ASSERT_TRUE(GetJoystick(1, &out, &input));
  EXPECT_EQ(int(out.wXpos), 100);
  EXPECT_EQ(int(out.wYpos), -100);
  EXPECT_EQ(int(out.wZpos), 100);
  // Unplugged: the last position stays.
  gStick.plugged = false;
  UpdateJoystick(&input);
  ASSERT_TRUE(GetJoystick(1, &out, &input));
  EXPECT_EQ(int(out.wXpos), 100);
  for (int n : {0, 2, 17}) EXPECT_FALSE(GetJoystick(n, &out, &input)) << n;
}

// ------------------------------------------------- frames driven by the script

TEST_F(ScanTest, SequenceOfFrames) {
  Start(
      "at 0 joy 0 axes 32768 32768 buttons 0 pov -1\n"
      "at 50 mouse 100 100\n"
      "at 50 key 0x41 down\n"
      "at 50 button left down\n"
      "at 150 key 0x41 up\n"
      "at 150 joy 0 axes 65535 32768 buttons 0x1 pov -1\n"
      "at 250 button left up\n"
      "at 250 button right down\n"
      "at 250 joy 0 axes 32768 32768 buttons 0 pov 0\n");
  ASSERT_TRUE(InitScanJoystick(0));

  Frame(100);
  EXPECT_TRUE(KeyPressed(0x41));
  EXPECT_EQ(MouseEvents(), std::set<int>{5});
  EXPECT_EQ(GetMouseEvent(), 5);
  EXPECT_EQ(JoyEvents(0), std::set<int>{});

  Frame(200);
  EXPECT_TRUE(KeyReleased(0x41));
  EXPECT_EQ(GetKey(), VK_LBUTTON);  // the system's key states hold the mouse buttons too
  EXPECT_EQ(GetMouseEvent(), 5);
  EXPECT_EQ(JoyEvents(0), (std::set<int>{4, 9}));
  EXPECT_EQ(GetJoyEvent(0), 4);
  EXPECT_EQ(GetJoyXpos(0), 100);

  Frame(300);
  EXPECT_FALSE(KeyReleased(0x41));
  EXPECT_EQ(MouseEvents(), std::set<int>{6});
  EXPECT_EQ(JoyEvents(0), std::set<int>{17});
  EXPECT_EQ(GetJoyEvent(0), 17);
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));  // the buttons-only scan never moves the cursor
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 100);
}

}  // namespace
