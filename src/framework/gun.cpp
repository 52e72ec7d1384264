// Light-gun emulation (gun.h): each frame gun_vb turns one player's
// controller into control bits, process_gun moves that player's sight and
// latches trigger and reload presses, and the game takes the latches through
// ReadGuns (ctl_rd_gun packs one reading).
#include "framework/gun.h"

#include <algorithm>

#include "display/display.h"
#include "display/nxn.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "media/nmp.h"
#include "platform/cursor.h"

GunState gun[2];
GunData gun_data[2];
uint32_t player_controls[2];
int SightAnim[2];
MouseInfo minfo;
Ob* gun_obptr[2];
GunGameHooks gun_hooks;

namespace {

// ------------------------------------------------- what the game answers

int State() { return gun_hooks.GameState ? gun_hooks.GameState() : 0; }
bool IntroOrExit() {
  return (gun_hooks.IntroSequence && gun_hooks.IntroSequence()) ||
         (gun_hooks.ExitSequence && gun_hooks.ExitSequence());
}
int StartPlayer() { return gun_hooks.TheStartPlayer ? gun_hooks.TheStartPlayer() : 0; }
bool HasPlayed(int p) { return gun_hooks.HasPlayed && gun_hooks.HasPlayed(p); }
bool Idle(int p) { return !gun_hooks.PlayerIdle || gun_hooks.PlayerIdle(p); }
bool Active(int p) { return gun_hooks.PlayerActive && gun_hooks.PlayerActive(p); }

const NxNFrame* Frame(int n, int* width, int* height) {
  *width = *height = 0;
  return gun_hooks.gfx_frame ? gun_hooks.gfx_frame(n, width, height) : nullptr;
}

bool ValidPlayer(int p) { return p == 0 || p == 1; }

// ------------------------------------------------------ controller input

// A joystick button as the binding names it (0 = the first); a stored index
// past the scan's eight button events is never down.
bool JoyButton(int joy, int32_t button) { return button >= 0 && button < 8 && JoyEvent(joy, JOY_EV_BUTTON1 + button); }

// A mouse button binding: (button + 1) sharing a bit with the button bits
// (0 left, 1 right).
bool MouseButton(int32_t button) { return ((uint32_t(button) + 1u) & minfo.buttons) != 0; }

// The joystick whose axes a record drives: joystick 1 for the second
// joystick record, else joystick 0.
int JoystickOf(const ControllerConfig* record) { return record == &GameOptions.config[CONFIG_JOYSTICK2] ? 1 : 0; }

// The sight of the digital devices: a damped velocity per axis from a pair
// of direction bits, the position kept in 8.8 fixed point.
void MoveDigital(int32_t* pos, int32_t* vel, bool less, bool more, int32_t limit) {
  if (less) {
    *vel -= 0x600;
  } else if (more) {
    *vel += 0x600;
  } else {
    *vel = 0;
  }
  *vel = *vel * 3072 / 4096;
  *pos = std::clamp(*pos + *vel, 0, limit);
}

// The mouse sight: the cursor mapped through the stretch that presents the
// picture (the game picture rectSrc shown over rectDst of the screen, or over
// rectSrc itself when full screen runs in the game's own 320 x 240 mode), so
// it aims where the pointer is at any window size or display mode.
void MoveMouse(GunState* g, const ControllerConfig* record) {
  POINT pt{minfo.x, minfo.y};
  const RECT* shown = (nFullScreen && UseLowRes) ? &rectSrc : &rectDst;
  if (!ScreenToPicture(shown, rectSrc.right - rectSrc.left, rectSrc.bottom - rectSrc.top, &pt)) return;
  int x = int(pt.x), y = int(pt.y);
  if (record->invert != 0) y = 240 - y;
  g->sightx = int16_t(std::clamp(x, 0, 319));
  g->sighty = int16_t(std::clamp(y, 0, 239));
}

}  // namespace

// ------------------------------------------------------------- interface

int gun_init(void) {
  for (int p = 0; p < 2; ++p) {
    int w = 0, h = 0;
    const NxNFrame* img = Frame(GUN_SIGHT_FRAME + 4 * p, &w, &h);
    const ObDef def = {0, 0, int16_t(w), int16_t(h), int16_t(w / 2 - 2), int16_t(h / 2 - 1), img, 0, 15};  // hidden
    Ob* ob = ob_add(OB_PLAIN);
    ob_init(ob, &def);
    ob_set_priority(ob, 30000);
    gun_obptr[p] = ob;
    SightAnim[p] = 0;
  }
  return 0;
}

void gun_vb(int player) {
  if (!ValidPlayer(player)) return;
  uint32_t& ctl = player_controls[player];
  ctl = 0;
  const int code = GameOptions.controller[player];
  const ControllerConfig* record = nullptr;
  int device = 0;
  switch (code) {
    case 0:
    case 1: {
      record = &GameOptions.config[CONFIG_KEYBOARD1 + code];
      if (KeyDown(record->down)) ctl |= CTL_DOWN;
      if (KeyDown(record->up)) ctl |= CTL_UP;
      if (KeyDown(record->left)) ctl |= CTL_LEFT;
      if (KeyDown(record->right)) ctl |= CTL_RIGHT;
      if (KeyDown(record->fire)) ctl |= CTL_FIRE;
      if (KeyDown(record->reload)) ctl |= CTL_RELOAD;
      device = GUNDEV_KEYBOARD;
      break;
    }
    case 2:
    case 3: {
      const int joy = code - 2;
      record = &GameOptions.config[CONFIG_JOYSTICK1 + joy];
      device = record->joymode == 1 ? GUNDEV_JOY_ABSOLUTE
               : record->joymode == 2 ? GUNDEV_JOY_RELATIVE
                                      : GUNDEV_JOY_DIGITAL;
      const bool inv = record->invert != 0;
      if (JoyEvent(joy, JOY_EV_UP)) ctl |= inv ? CTL_DOWN : CTL_UP;
      if (JoyEvent(joy, JOY_EV_DOWN)) ctl |= inv ? CTL_UP : CTL_DOWN;
      if (JoyEvent(joy, JOY_EV_LEFT)) ctl |= CTL_LEFT;
      if (JoyEvent(joy, JOY_EV_RIGHT)) ctl |= CTL_RIGHT;
      if (record->firekind == BIND_JOY_BUTTON ? JoyButton(joy, record->fire) : KeyDown(record->fire)) ctl |= CTL_FIRE;
      if (record->reloadkind == BIND_JOY_BUTTON ? JoyButton(joy, record->reload) : KeyDown(record->reload))
        ctl |= CTL_RELOAD;
      break;
    }
    case 4: {
      record = &GameOptions.config[CONFIG_MOUSE];
      GetMouse(&minfo);
      if (record->firekind == BIND_MOUSE_BUTTON ? MouseButton(record->fire) : KeyDown(record->fire)) ctl |= CTL_FIRE;
      if (record->reloadkind == BIND_MOUSE_BUTTON ? MouseButton(record->reload) : KeyDown(record->reload))
        ctl |= CTL_RELOAD;
      device = GUNDEV_MOUSE;
      break;
    }
    default:
      break;
  }
  if (record != nullptr) process_gun(player, device, ctl, record);

  Ob* sight = gun_obptr[player];
  ob_set_x(sight, gun[player].sightx);
  ob_set_y(sight, gun[player].sighty);
  const int state = State();
  bool shown = false;
  if (state >= 43) {
    shown = true;
  } else if (state == 7) {
    shown = player == StartPlayer() || HasPlayed(player);
  } else if (state == 42) {
    shown = player == StartPlayer() || !Idle(player);
  } else if (state == 40) {
    shown = true;
  } else if (state == 1 || (state >= 15 && state <= 38)) {
    shown = !Idle(player) && !NMPIsPaused();
  }
  const int16_t flags = ob_get_flags(sight);
  ob_set_flags(sight, int16_t(shown ? flags & ~OB_HIDDEN : flags | OB_HIDDEN));
}

void process_gun(int player, int device, uint32_t controls, const ControllerConfig* record) {
  if (!ValidPlayer(player) || record == nullptr) return;
  GunState* g = &gun[player];

  int w = 0, h = 0;
  ob_set_img(gun_obptr[player], Frame(GUN_SIGHT_FRAME + 4 * player + SightAnim[player], &w, &h));
  if (SightAnim[player] != 0) SightAnim[player] = (SightAnim[player] + 1) & 3;

  switch (device) {
    case GUNDEV_KEYBOARD:
    case GUNDEV_KEYBOARD + 1:
    case GUNDEV_JOY_DIGITAL:
      MoveDigital(&g->posy, &g->vely, controls & CTL_UP, controls & CTL_DOWN, 240 * 256);
      MoveDigital(&g->posx, &g->velx, controls & CTL_LEFT, controls & CTL_RIGHT, 320 * 256);
      g->sightx = int16_t(g->posx / 256);
      g->sighty = int16_t(g->posy / 256);
      break;
    case GUNDEV_MOUSE:
      MoveMouse(g, record);
      break;
    case GUNDEV_JOY_ABSOLUTE: {
      int ax = 0, ay = 0, buttons = 0;
      GetJoyXYB(JoystickOf(record), &ax, &ay, &buttons);
      // The scan keeps the axes within -100..+100; a joystick answering
      // outside its own range is held at the picture's edge.
      ax = std::clamp(ax, -100, 100);
      ay = std::clamp(ay, -100, 100);
      if (record->invert != 0) ay = -ay;
      g->sightx = int16_t((ax + 100) * 320 / 200);
      g->sighty = int16_t((ay + 100) * 240 / 200);
      break;
    }
    case GUNDEV_JOY_RELATIVE: {
      int ax = 0, ay = 0, buttons = 0;
      GetJoyXYB(JoystickOf(record), &ax, &ay, &buttons);
      int dx = ax / 8, dy = ay / 8;
      dx -= (dx > 0) - (dx < 0);
      dy -= (dy > 0) - (dy < 0);
      if (record->invert != 0) dy = -dy;
      g->sightx = int16_t(std::clamp(g->sightx + dx, 0, 320));
      g->sighty = int16_t(std::clamp(g->sighty + dy, 0, 240));
      break;
    }
    default:
      return;  // no movement and no presses
  }

  if (controls & CTL_FIRE) {
    if (!(g->flags & (GUN_SHOT_LATCHED | GUN_TRIGGER_HELD))) gun_fire(player);
  } else {
    g->flags &= uint8_t(~GUN_TRIGGER_HELD);
  }
  if (controls & CTL_RELOAD) g->flags |= GUN_RELOAD_LATCHED;
}

void gun_fire(int player) {
  if (!ValidPlayer(player)) return;
  GunState* g = &gun[player];
  g->shotx = g->sightx;
  g->shoty = g->sighty;
  g->flags |= GUN_SHOT_LATCHED | GUN_TRIGGER_HELD;
}

void gun_reload(int player) {
  if (ValidPlayer(player)) gun[player].flags |= GUN_RELOAD_LATCHED;
}

void gun_retrigger(int player) {
  if (ValidPlayer(player)) gun[player].flags &= uint8_t(~GUN_TRIGGER_HELD);
}

void TriggerSightAnim(int player) {
  if (!ValidPlayer(player)) return;
  int& step = SightAnim[player];
  step = step >= 3 ? 1 : step + 1;
}

uint32_t ctl_rd_gun(int player) {
  if (!ValidPlayer(player)) return 0;
  GunState* g = &gun[player];
  const bool shot = g->flags & GUN_SHOT_LATCHED;
  const int32_t x = shot ? g->shotx : g->sightx, y = shot ? g->shoty : g->sighty;
  // Each field masked to its width, so that no value reaches another field
  // or a latch bit.
  uint32_t v = ((uint32_t(x) & GUNWORD_X_MASK) << GUNWORD_X_SHIFT) | (uint32_t(y) & GUNWORD_Y_MASK);
  if (shot) v |= GUNWORD_SHOT;
  if (g->flags & GUN_RELOAD_LATCHED) v |= GUNWORD_RELOAD;
  g->flags &= uint8_t(~(GUN_SHOT_LATCHED | GUN_RELOAD_LATCHED));
  return v;
}

void ReadGuns(void) {
  const int state = State();
  const bool sequenceOpen = state == 0 || state == 42 || state == 40 || !IntroOrExit();
  bool anyPlayer = false;
  switch (state) {
    case 0: case 5: case 40: case 42: case 43: case 44: case 45: case 46: case 50: case 54:
      anyPlayer = true;
      break;
  }
  for (int p = 0; p < 2; ++p) {
    GunData& d = gun_data[p];
    d.trigger = 0;
    d.reload = 0;
    if (!sequenceOpen || !(anyPlayer || Active(p))) continue;
    const uint32_t v = ctl_rd_gun(p);
    d.x = int32_t((v >> GUNWORD_X_SHIFT) & GUNWORD_X_MASK);
    d.y = int32_t(v & GUNWORD_Y_MASK);
    if (v & GUNWORD_RELOAD) {
      d.reload = 1;
    } else if (v & GUNWORD_SHOT) {
      // The outermost two pixels, where a sight pushed off the picture
      // stops, count as a shot off the screen.
      if (d.x > 1 && d.x < 318 && d.y > 1 && d.y < 238) {
        d.trigger = 1;
      } else {
        d.reload = 1;
      }
    }
  }
}

void ClearGun(int player) {
  if (!ValidPlayer(player)) return;
  ctl_rd_gun(player);
  gun_data[player].trigger = 0;
  gun_data[player].reload = 0;
}

void ClearGuns(void) {
  ClearGun(0);
  ClearGun(1);
}

void BlitCursors(Viewport* vp) {
  for (const Ob* s : gun_obptr) {
    if (s == nullptr || (s->flags & OB_HIDDEN) || s->img == nullptr) continue;
    PlotNxNSprFrame(vp, s->img, int16_t(s->x - s->xhotspot), int16_t(s->y - s->yhotspot), 0, 0, 0);
  }
}
