// Start switch reading (startsw.h): each player's fire control on the
// controller the options choose for it.
#include "framework/startsw.h"

#include "engine/scan.h"
#include "framework/gun.h"
#include "framework/options.h"

namespace {

// Turns a player number into one yes-or-no reading: the player's controller choice picks a
// configuration record, and that record's fire binding is tested as a key or a button. ctl_read_sw
// asks once for each player and packs the answers into separate bits.
bool FireDown(int player) {
  const int code = GameOptions.controller[player];
  switch (code) {
    case CONTROLLER_KEYBOARD:
    case CONTROLLER_KEYBOARD + 1:
      return KeyDown(GameOptions.config[CONFIG_KEYBOARD1 + code].fire) != FALSE;
    case CONTROLLER_JOYSTICK:
    case CONTROLLER_JOYSTICK + 1: {
      const int joy = code - CONTROLLER_JOYSTICK;
      const ControllerConfig& r = GameOptions.config[CONFIG_JOYSTICK1 + joy];
      if (r.firekind == BIND_JOY_BUTTON) return JoyEvent(joy, JOY_EV_BUTTON1 + r.fire) != FALSE;
      return KeyDown(r.fire) != FALSE;
    }
    case CONTROLLER_MOUSE: {
      GetMouse(&minfo);
      const ControllerConfig& r = GameOptions.config[CONFIG_MOUSE];
      // A stored fire of 0 tests mask 1, and 1 tests mask 2.
      if (r.firekind == BIND_MOUSE_BUTTON) return ((uint32_t(r.fire) + 1u) & minfo.buttons) != 0;
      return KeyDown(r.fire) != FALSE;
    }
    default:
      return false;
  }
}

}  // namespace

uint32_t ctl_read_sw(uint32_t) {
  uint32_t word = 0;
  if (FireDown(0)) word |= START_SWITCH_LEFT;
  if (FireDown(1)) word |= START_SWITCH_RIGHT;
  return word;
}
