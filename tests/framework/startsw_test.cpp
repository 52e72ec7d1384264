// The start switches over the headless layer: each player's fire control on
// its controller (keyboard records 1 and 2, joysticks 0 and 1 with a button
// or a key, the mouse with a button or a key, a code without controller) as
// the keyboard and joystick scans and the mouse buttons report it.
#include "framework/startsw.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scan.h"
#include "framework/options.h"
#include "platform/clock.h"
#include "support/platform_fixture.h"

namespace {

// Sleeps until the layer's clock reads ms, then empties the message queue. If that time has
// already passed it only empties the queue, so RunTo(0) serves as a plain message pump.
void RunTo(uint64_t ms) {
  uint64_t now = plat::GetClock().NowMs();
  // The test before the subtraction keeps the unsigned difference from wrapping into a huge sleep.
  if (now < ms) Sleep(DWORD(ms - now));
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

struct Case {
  const char* what;
  // In the rows below, 0 and 1 select the keyboard records, 2 and 3 joysticks 0 and 1, and 4 the
  // mouse; 7 and -1 select nothing.
  int controller0, controller1;
  void (*setup)(GameOptionsRecord& o);  // null: the defaults
  const char* script;                   // the inputs, at 10 ms
  int left, right;                      // mouse buttons held
  // Player 0's fire is bit 24 and player 1's bit 8, so both firing gives 0x01000000 + 0x00000100 =
  // 0x01000100.
  uint32_t expected;
};

// Rows that keep the default options name this function, because the test calls setup for every
// row without checking it.
void NoChange(GameOptionsRecord&) {}

const Case kCases[] = {
    {"mouse left button", 4, 7, NoChange, "", 1, 0, 0x01000000u},
    {"mouse right button is reload", 4, 7, NoChange, "", 0, 1, 0},
    {"mouse fire on the right button", 4, 7, [](GameOptionsRecord& o) { o.config[CONFIG_MOUSE].fire = 1; }, "", 0, 1,
     0x01000000u},
    {"mouse fire on a key", 4, 7,
     [](GameOptionsRecord& o) {
       // With kind 0 the fire value is a key code, not a button number. This row holds the left
       // button as well, so the next row, with the button alone, shows that the key made the
       // difference.
       o.config[CONFIG_MOUSE].firekind = 0;
       o.config[CONFIG_MOUSE].fire = 0x20;
     },
     "at 10 key 0x20 down\n", 1, 0, 0x01000000u},
    {"mouse fire on a key, button alone", 4, 7,
     [](GameOptionsRecord& o) {
       o.config[CONFIG_MOUSE].firekind = 0;
       o.config[CONFIG_MOUSE].fire = 0x20;
     },
     "", 1, 0, 0},
    {"keyboard 1 fire key", 7, 0, NoChange, "at 10 key 0x11 down\n", 0, 0, 0x00000100u},
    {"keyboard 1 reload key", 7, 0, NoChange, "at 10 key 0x12 down\n", 0, 0, 0},
    {"keyboard 2 fire key", 7, 1, [](GameOptionsRecord& o) { o.config[CONFIG_KEYBOARD2].fire = 0x41; },
     "at 10 key 0x41 down\n", 0, 0, 0x00000100u},
    {"keyboard 2 not on keyboard 1's key", 7, 1, [](GameOptionsRecord& o) { o.config[CONFIG_KEYBOARD2].fire = 0x41; },
     "at 10 key 0x11 down\n", 0, 0, 0},
    {"joystick 0 first button", 2, 7, NoChange, "at 10 joy 0 axes 32768 32768 buttons 0x1 pov -1\n", 0, 0,
     0x01000000u},
    {"joystick 0 second button is reload", 2, 7, NoChange, "at 10 joy 0 axes 32768 32768 buttons 0x2 pov -1\n", 0,
     0, 0},
    {"joystick 0 fire on a key", 2, 7,
     [](GameOptionsRecord& o) {
       o.config[CONFIG_JOYSTICK1].firekind = 0;
       o.config[CONFIG_JOYSTICK1].fire = 0x20;
     },
     "at 10 joy 0 axes 32768 32768 buttons 0x0 pov -1\nat 10 key 0x20 down\n", 0, 0, 0x01000000u},
    {"joystick 1 third button", 7, 3,
     [](GameOptionsRecord& o) {
       o.config[CONFIG_JOYSTICK2].firekind = BIND_JOY_BUTTON;
       // Buttons count from 0, so 2 is the third one and matches bit 2 of the script's mask, 0x4.
       o.config[CONFIG_JOYSTICK2].fire = 2;
     },
     "at 10 joy 1 axes 32768 32768 buttons 0x4 pov -1\n", 0, 0, 0x00000100u},
    {"joystick 1 not on joystick 0's button", 7, 3,
     [](GameOptionsRecord& o) {
       o.config[CONFIG_JOYSTICK2].firekind = BIND_JOY_BUTTON;
       // Both sticks are scanned but only joystick 0 has button 0 down, so a result of 0 shows
       // that player 1 reads its own stick.
       o.config[CONFIG_JOYSTICK2].fire = 0;
     },
     "at 10 joy 0 axes 32768 32768 buttons 0x1 pov -1\nat 10 joy 1 axes 32768 32768 buttons 0 pov -1\n", 0, 0, 0},
    {"no controller", 7, -1, NoChange,
     "at 10 key 0x11 down\nat 10 joy 0 axes 32768 32768 buttons 0x1 pov -1\n", 1, 1, 0},
    {"both switches", 4, 0, NoChange, "at 10 key 0x11 down\n", 1, 0, 0x01000100u},
    {"both on one keyboard", 0, 0, NoChange, "at 10 key 0x11 down\n", 0, 0, 0x01000100u},
};

class StartSwitches : public test::HeadlessTest {};

TEST_F(StartSwitches, FireControlOfEachPlayer) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Both joysticks are plugged in, centred, from the start.
    Restart(std::string("at 0 joy 0 axes 32768 32768 buttons 0 pov -1\n"
                        "at 0 joy 1 axes 32768 32768 buttons 0 pov -1\n") +
            c.script);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "StartSwitches";
    // A failed ASSERT leaves the whole test and skips the remaining rows, while a failed EXPECT
    // lets the loop go on.
    ASSERT_NE(RegisterClass(&wc), 0);
    ASSERT_NE(CreateWindowEx(0, "StartSwitches", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
    RunTo(0);
    InitScanKeyboard();
    ASSERT_TRUE(InitScanJoystick(0));
    ASSERT_TRUE(InitScanJoystick(1));
    // The options are global, so they are rebuilt for each row; setup runs last so that its
    // bindings replace the defaults.
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    GameOptions.controller[0] = c.controller0;
    GameOptions.controller[1] = c.controller1;
    c.setup(GameOptions);
    // The previous row may have left these globals set, and the idle check below needs them clear.
    bLButtonDown = 0;
    bRButtonDown = 0;
    // Nothing is down before the inputs arrive.
    ScanKeyboard();
    ScanJoystick(0);
    ScanJoystick(1);
    EXPECT_EQ(ctl_read_sw(0), 0u);
    // The frame's scans after the inputs.
    RunTo(20);
    // The scans must follow RunTo(20), which carries the clock past the inputs at 10 ms.
    ScanKeyboard();
    ScanJoystick(0);
    ScanJoystick(1);
    bLButtonDown = c.left;
    bRButtonDown = c.right;
    // The mask does not choose a switch.
    EXPECT_EQ(ctl_read_sw(START_SWITCH_LEFT), c.expected);
    EXPECT_EQ(ctl_read_sw(START_SWITCH_RIGHT), c.expected);
  }
}

}  // namespace
