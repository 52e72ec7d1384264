// The input face over the headless implementation: key states and the
// asynchronous "pressed since the last query" bit, the generic and sided
// modifier codes, the cursor kept on the emulated screen, and the scripted
// joysticks as joyGetDevCapsA, joyGetPosEx and joyGetPos report them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/vkeys.h"
#include "support/platform_fixture.h"

namespace {

// Moves virtual time on to `ms` and lets the script's events due by then run.
void RunTo(uint64_t ms) {
  uint64_t now = plat::GetClock().NowMs();
  if (now < ms) Sleep(DWORD(ms - now));
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

uint16_t Async(int vk) { return uint16_t(GetAsyncKeyState(vk)); }

bool Held(int vk) {
  BYTE keys[256];
  EXPECT_TRUE(GetKeyboardState(keys));
  return keys[vk] == 0x80;
}

using InputTest = test::HeadlessTest;

TEST_F(InputTest, KeyStateAndPressedSinceTheLastQuery) {
  Restart(
      "at 10 key 0x41 down\n"
      "at 20 key 0x42 down\n"
      "at 20 key 0x42 up\n"
      "at 30 button right down\n");
  EXPECT_FALSE(Held(0x41));
  RunTo(10);
  EXPECT_TRUE(Held(0x41));
  EXPECT_EQ(Async(0x41), 0x8001);
  EXPECT_EQ(Async(0x41), 0x8000);  // the first query took the press
  RunTo(20);
  EXPECT_FALSE(Held(0x42));
  EXPECT_EQ(Async(0x42), 0x0001);  // pressed and let go between two queries
  EXPECT_EQ(Async(0x42), 0x0000);
  RunTo(30);
  EXPECT_TRUE(Held(VK_RBUTTON));
  EXPECT_FALSE(Held(VK_LBUTTON));
  EXPECT_EQ(Async(VK_RBUTTON), 0x8001);
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  EXPECT_EQ(GetAsyncKeyState(256), 0);
  EXPECT_FALSE(GetKeyboardState(nullptr));
  EXPECT_EQ(GetKeyboardType(0), 4);
}

TEST_F(InputTest, GenericModifierIsDownWhileEitherSideIs) {
  // As the SDL pump reports the two Shift keys: the generic code with its
  // messages, and the side.
  plat::SysKey(VK_SHIFT, true);
  plat::SysSidedKey(VK_LSHIFT, true);
  plat::SysKey(VK_SHIFT, true);
  plat::SysSidedKey(VK_RSHIFT, true);
  plat::SysKey(VK_SHIFT, false);
  plat::SysSidedKey(VK_LSHIFT, false);
  EXPECT_TRUE(Held(VK_SHIFT));
  EXPECT_FALSE(Held(VK_LSHIFT));
  EXPECT_TRUE(Held(VK_RSHIFT));
  EXPECT_EQ(Async(VK_LSHIFT), 0x0001);
  plat::SysKey(VK_SHIFT, false);
  plat::SysSidedKey(VK_RSHIFT, false);
  EXPECT_FALSE(Held(VK_SHIFT));
  // A side alone (a script naming it) also holds the generic code.
  plat::SysKey(VK_RCONTROL, true);
  EXPECT_TRUE(Held(VK_CONTROL));
}

TEST_F(InputTest, CursorStaysOnTheEmulatedScreen) {
  // The headless screen is 1024 x 768.
  POINT p{};
  EXPECT_TRUE(SetCursorPos(100, 50));
  EXPECT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 50);
  EXPECT_TRUE(SetCursorPos(5000, -3));
  EXPECT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 1023);
  EXPECT_EQ(p.y, 0);
  EXPECT_FALSE(GetCursorPos(nullptr));
  EXPECT_EQ(GetSystemMetrics(SM_CMOUSEBUTTONS), 2);
}

TEST_F(InputTest, JoystickIdsRecordsAndAbsence) {
  Restart("at 0 joy 3 axes 1 2 buttons 0 pov -1\n");
  RunTo(0);
  EXPECT_EQ(joyGetNumDevs(), 16u);
  JOYINFOEX ex{};
  ex.dwSize = sizeof ex;
  ex.dwFlags = JOY_RETURNALL;
  JOYINFO info{};
  JOYCAPSA caps{};
  EXPECT_EQ(joyGetPosEx(0, &ex), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetPos(0, &info), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetDevCapsA(0, &caps, sizeof caps), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetPosEx(3, &ex), JOYERR_NOERROR);
  for (UINT id : {16u, UINT(-1)}) {
    EXPECT_EQ(joyGetPosEx(id, &ex), JOYERR_PARMS);
    EXPECT_EQ(joyGetPos(id, &info), JOYERR_PARMS);
    EXPECT_EQ(joyGetDevCapsA(id, &caps, sizeof caps), JOYERR_PARMS);
  }
  EXPECT_EQ(joyGetPosEx(3, nullptr), MMSYSERR_INVALPARAM);
  EXPECT_EQ(joyGetPos(3, nullptr), MMSYSERR_INVALPARAM);
  EXPECT_EQ(joyGetDevCapsA(3, &caps, sizeof caps - 1), MMSYSERR_INVALPARAM);
  ex.dwSize = 0;
  EXPECT_EQ(joyGetPosEx(3, &ex), MMSYSERR_INVALPARAM);
}

struct CapsCase {
  const char* axes;
  UINT numAxes;
  UINT caps;
};

TEST_F(InputTest, ScriptedJoystickCapabilitiesFollowItsAxes) {
  const CapsCase cases[] = {
      {"7", 2, JOYCAPS_HASPOV},
      {"7 8", 2, JOYCAPS_HASPOV},
      {"7 8 9", 3, JOYCAPS_HASPOV | JOYCAPS_HASZ},
      {"7 8 9 10", 4, JOYCAPS_HASPOV | JOYCAPS_HASZ | JOYCAPS_HASR},
  };
  for (const CapsCase& c : cases) {
    SCOPED_TRACE(c.axes);
    Restart(std::string("at 0 joy 1 axes ") + c.axes + " buttons 0 pov -1\n");
    RunTo(0);
    JOYCAPSA caps{};
    ASSERT_EQ(joyGetDevCapsA(1, &caps, sizeof caps), JOYERR_NOERROR);
    EXPECT_EQ(caps.wNumAxes, c.numAxes);
    EXPECT_EQ(caps.wCaps, c.caps);
    for (UINT range : {caps.wXmin, caps.wYmin, caps.wZmin, caps.wRmin}) EXPECT_EQ(range, 0u);
    for (UINT range : {caps.wXmax, caps.wYmax, caps.wZmax, caps.wRmax}) EXPECT_EQ(range, 65535u);
  }
}

TEST_F(InputTest, ScriptedJoystickPosition) {
  Restart(
      "at 0 joy 2 axes -5 70000 300 400 buttons 0x35 pov 9000\n"
      "at 10 joy 2 axes 1000 buttons 0x1 pov -1\n");
  RunTo(0);
  JOYINFOEX ex{};
  ex.dwSize = sizeof ex;
  ex.dwFlags = JOY_RETURNALL;
  ASSERT_EQ(joyGetPosEx(2, &ex), JOYERR_NOERROR);
  EXPECT_EQ(ex.dwXpos, 0u);  // kept inside the reported range
  EXPECT_EQ(ex.dwYpos, 65535u);
  EXPECT_EQ(ex.dwZpos, 300u);
  EXPECT_EQ(ex.dwRpos, 400u);
  EXPECT_EQ(ex.dwButtons, 0x35u);
  EXPECT_EQ(ex.dwButtonNumber, 4u);  // buttons 1, 3, 5 and 6
  EXPECT_EQ(ex.dwPOV, 9000u);
  JOYINFO info{};
  ASSERT_EQ(joyGetPos(2, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.wZpos, 300u);
  EXPECT_EQ(info.wButtons, 0x5u);  // buttons 1-4 only

  // Only the fields asked for are filled.
  JOYINFOEX some;
  std::memset(&some, 0xEE, sizeof some);
  some.dwSize = sizeof some;
  some.dwFlags = JOY_RETURNY | JOY_RETURNPOV;
  ASSERT_EQ(joyGetPosEx(2, &some), JOYERR_NOERROR);
  EXPECT_EQ(some.dwYpos, 65535u);
  EXPECT_EQ(some.dwPOV, 9000u);
  EXPECT_EQ(some.dwXpos, 0xEEEEEEEEu);
  EXPECT_EQ(some.dwButtons, 0xEEEEEEEEu);

  // One axis given: Y rests at its centre; pov -1 is centred.
  RunTo(10);
  ASSERT_EQ(joyGetPosEx(2, &ex), JOYERR_NOERROR);
  EXPECT_EQ(ex.dwXpos, 1000u);
  EXPECT_EQ(ex.dwYpos, 32768u);
  EXPECT_EQ(ex.dwPOV, JOY_POVCENTERED);
  EXPECT_EQ(ex.dwButtonNumber, 1u);
}

}  // namespace
