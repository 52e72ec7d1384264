// The menu engine of the PC menus (title, options, controller select and
// controller configuration), which are shot at with the emulated guns. A
// menu is a data table: a list of actions, each a time-out, the Escape key,
// or a screen rectangle (a menu item) that reacts to a sight hovering over it
// or to a shot inside it. The menu states of the game run ProcessMenu once a
// game step and take the menu's result as the next game state when an
// action fires. The items and their handlers are in menuitems.h, the
// pictures they light in menugfx.h.
//
// Also the two tasks of the menu module, which nothing in the program
// creates (task types TASK_MENU and TASK_TITLE).
#pragma once

#include <cstdint>

struct ITick;
struct Viewport;
struct RID;

// Action kinds; a kind of ACT_END ends a list.
enum MenuActionKind : int32_t {
  ACT_END = 0,
  ACT_TIMEOUT = 1,  // target: MenuTimeOut
  ACT_KEY = 2,      // Escape; no target
  ACT_SELECT = 3,   // target: MenuItem, fires on an accepted shot inside it
  ACT_HOVER = 4,    // target: MenuItem, lights it under a sight; never fires
};

// A rectangle of the 320 x 240 picture: a point is inside when
// left < x < right and top < y < bottom.
struct MenuItem {
  int32_t result;     // the game state a shot selecting it chooses, or -1
  int32_t left, top, right, bottom;
  int32_t picture;    // its picture record in the screen's graphics table
  int32_t highlight;  // the state its hover handler writes there (2, blinking)
  // Null handlers are skipped. Select gets a pointer to the shooting
  // player's index and accepts the shot with a nonzero result.
  int (*Select)(int* player);
  int (*MoveOn)(MenuItem* item);
  int (*MoveOff)(MenuItem* item);
};

// A time-out in seconds of 60 ticks of RealTimerTickOver. A count of n
// fires after n + 1 seconds without a change of either gun's reading.
struct MenuTimeOut {
  int32_t initial;
  int32_t counter;
  uint32_t last;  // RealTimerTickOver at the last count
};

struct MenuAction {
  int32_t kind;    // MenuActionKind
  int32_t result;  // the game state it chooses, or -1 to stay
  void* target;    // MenuTimeOut, MenuItem or null, by kind
};

struct Menu {
  int32_t result;        // the result of the last action that fired; -1 at first
  MenuAction* actions;   // ends with an ACT_END action
};

// The copy of each gun's last reading the menus work on.
struct MenuGunReading {
  int32_t trigger, x, y;
};
extern MenuGunReading MenuGun[2];

// Set in a step in which either gun's reading changed.
extern int bResetTimeOut;

// Starts every time-out of the menu's list: counter = initial count, last
// count = now. Called when a menu screen is built.
void InitMenu(Menu* menu);
// The same for one action (only a time-out has anything to start).
void InitAction(MenuAction* action);
// One game step of a menu: reads the guns, then evaluates the actions in
// list order until one fires. 1 when one fired (the menu's result then holds
// that action's result), else 0. A null menu does nothing and returns 0.
int ProcessMenu(Menu* menu);
// Evaluates one action; 1 when it fired.
int ProcessAction(MenuAction* action);

// Ticks after which the dormant tasks end themselves.
constexpr uint32_t kMenuTaskTicks = 600;

// The private data of the two dormant tasks (the task-type table sizes
// their rows by these).
struct MenuTaskData {
  ITick* tick;
  uint32_t start;  // RealTimerTickOver at creation
};
struct TitleTaskData {
  ITick* tick;
  Viewport* viewport;
  RID* rid;
  uint32_t start;
};

// The task procedures themselves are declared with the task-type table
// (gametask.h). The title task's render item, which draws nothing.
void RID_TitleRID(Viewport* vp, RID* rid);
