// Light-gun emulation: once a frame each player's controller (keyboard,
// mouse or joystick, as the options choose) becomes control bits and a sight
// position, and trigger and reload presses are latched until the game reads
// them through ReadGuns. Also the two sight sprites and their drawing.
#pragma once

#include <cstdint>

#include "engine/scan.h"

struct Viewport;
struct NxNFrame;
struct ControllerConfig;
struct Ob;

// Controller codes: the controller word of each player in the options.
constexpr int CONTROLLER_KEYBOARD = 0;  // keyboard record 1 (1: keyboard record 2)
constexpr int CONTROLLER_JOYSTICK = 2;  // joystick 0, joystick record 1 (3: joystick 1, record 2)
constexpr int CONTROLLER_MOUSE = 4;     // the mouse record

// Control bits, one word per player in player_controls.
constexpr uint32_t CTL_UP = 0x01;
constexpr uint32_t CTL_DOWN = 0x02;
constexpr uint32_t CTL_LEFT = 0x04;
constexpr uint32_t CTL_RIGHT = 0x08;
constexpr uint32_t CTL_FIRE = 0x10;
constexpr uint32_t CTL_RELOAD = 0x20;

// Device codes given to process_gun: how the sight moves.
constexpr int GUNDEV_KEYBOARD = 100;      // damped velocity from the direction bits (101 alike)
constexpr int GUNDEV_MOUSE = 102;         // the cursor over the picture
constexpr int GUNDEV_JOY_DIGITAL = 104;   // as the keyboard
constexpr int GUNDEV_JOY_ABSOLUTE = 105;  // stick position over the whole screen
constexpr int GUNDEV_JOY_RELATIVE = 106;  // stick deflection moves the sight

// GunState flags.
constexpr uint8_t GUN_SHOT_LATCHED = 0x01;    // a shot was taken and not yet read
constexpr uint8_t GUN_TRIGGER_HELD = 0x02;    // fire held since the last shot
constexpr uint8_t GUN_RELOAD_LATCHED = 0x04;  // reload pressed and not yet read

// One emulated gun (in memory only).
struct GunState {
  uint16_t reserved0;
  uint8_t flags;
  int16_t shotx, shoty;    // the sight when the shot was taken
  int16_t sightx, sighty;  // the sight now, picture pixels
  uint32_t reserved1;
  int32_t posx, posy;  // 8.8 fixed point; keyboard and digital joystick only
  int32_t velx, vely;  // 8.8 fixed point
  uint32_t reserved2;
};
extern GunState gun[2];

// What the game reads of the guns.
struct GunData {
  int32_t reserved;  // always 0
  int32_t trigger;   // 1: a shot on the picture at this reading
  int32_t reload;    // 1: a reload at this reading
  int32_t x, y;      // picture pixels of the last reading
};
extern GunData gun_data[2];

// Rebuilt every frame by gun_vb.
extern uint32_t player_controls[2];

// The sight animation step of each player, 0..3 (0 idle).
extern int SightAnim[2];

// The mouse as gun_vb and the start switches last read it.
extern MouseInfo minfo;

// The packed reading of ctl_rd_gun: y in bits 0-7, x in bits 8-16, each
// masked to its field; the two latch bits above.
constexpr uint32_t GUNWORD_Y_MASK = 0xFF;
constexpr uint32_t GUNWORD_X_MASK = 0x1FF;
constexpr int GUNWORD_X_SHIFT = 8;
constexpr uint32_t GUNWORD_SHOT = 1u << 24;
constexpr uint32_t GUNWORD_RELOAD = 1u << 25;

// The first main-bank frame of the sights: player p's four animation steps
// are frames GUN_SIGHT_FRAME + 4p .. + 3.
constexpr int GUN_SIGHT_FRAME = 328;

// The two sight sprites: members of the sprite-object list (hidden by
// OB_HIDDEN), NULL while not made or when the heap had no room.
extern Ob* gun_obptr[2];

// What the guns ask of the game logic (the state machine, the players and the
// main graphics bank). The game sets these when it starts; while a pointer is
// null the answer in its comment is taken.
struct GunGameHooks {
  int (*GameState)(void);           // the game-state code; null: 0
  BOOL (*IntroSequence)(void);      // null: FALSE
  BOOL (*ExitSequence)(void);       // null: FALSE
  int (*TheStartPlayer)(void);      // null: 0
  BOOL (*HasPlayed)(int player);    // null: FALSE
  BOOL (*PlayerIdle)(int player);   // null: TRUE
  BOOL (*PlayerActive)(int player); // null: FALSE
  // Frame n of the main graphics bank and its size; null or a NULL answer:
  // no picture (nothing is drawn).
  const NxNFrame* (*gfx_frame)(int n, int* width, int* height);
};
extern GunGameHooks gun_hooks;

// Creates the two sight sprites (hidden); called by GameInit. Returns 0.
int gun_init(void);
// Once per frame per player, from the game-loop task's input messages.
void gun_vb(int player);
// Moves one sight by its device and latches presses; called by gun_vb.
void process_gun(int player, int device, uint32_t controls, const ControllerConfig* record);
void gun_fire(int player);
void gun_reload(int player);
void gun_retrigger(int player);
void TriggerSightAnim(int player);
uint32_t ctl_rd_gun(int player);
void ReadGuns(void);
void ClearGuns(void);
void ClearGun(int player);
// Draws each sight that is not hidden; called by the game's render callback.
void BlitCursors(Viewport* vp);
