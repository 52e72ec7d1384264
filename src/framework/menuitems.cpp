// The PC menus and their item handlers (menuitems.h). The handlers come in
// a few families: highlight pairs (light the item's picture under a sight,
// darken it again), accepts, value steps of the options, controller choice,
// and the configuration items that ask for key and button bindings. The
// menus of the four languages are made by one macro per menu from the same
// items, with the rectangles that differ by language taken from tables.
#include "framework/menuitems.h"

#include <algorithm>
#include <array>

#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/menugfx.h"
#include "framework/options.h"

// Ties screen rectangles to the functions that light pictures and change GameOptions, and to the
// game state each one leads to. A menu's action list names every item twice, first for hovering
// and then for selecting. Hover handlers write the state words of the current language's picture
// tables, and select handlers change the options or just answer 1. A handler that answers 0 has
// changed nothing. The configuration items also leave a request in ConfigState for the binding to
// be read. Items are defined before the lists that hold their addresses, and the lists before
// their menus.
MenuTimeOut TitleMenuTimeOut = {10, 10, 0};
// There is one time-out object per menu, not per language: the macros hand the same address to the
// e_, s_, f_ and i_ versions, so a change to it shows in all four.
MenuTimeOut OptionsMenuTimeOut = {30, 30, 0};
MenuTimeOut SelectControllerMenuTimeOut = {30, 30, 0};
MenuTimeOut ConfigControllerMenuTimeOut = {30, 30, 0};

// The binding now asked for, as a CONFIGSTATE_ value. Key items set it when selected, joystick
// items as soon as a sight moves on. The handlers here only set it and never put it back to 0.
int ConfigState = 0;
// The VBLcounter value at which the fire key item was last accepted. As it starts at 0, that item
// is also refused until the counter has passed kFireKeyTicks.
uint32_t VBLFireKey = 0;
// AddMusicVol sends each new music volume to this channel, so it has to name the channel that
// plays the options music for a step to be heard.
int options_menu_chan = -1;
// SetTheStartPlayer may be left null: f_TitleStartSelect tests it before the call and accepts the
// shot either way.
MenuGameHooks menu_hooks;

namespace {

// The game states the menus lead to.
constexpr int32_t kStay = -1;
// Also the exit result of the title menu's list, so both its time-out and its Escape entry lead
// here, while the Exit item leads to kToExitQuery.
constexpr int32_t kToAttract = 0;           // the attract sequence
constexpr int32_t kToExitQuery = 39;        // the exit query over the title
constexpr int32_t kToTitle = 43;            // the title menu is built again
constexpr int32_t kToOptions = 45;          // the options menu is built
constexpr int32_t kToConfigSlideOut = 49;   // the configuration panel slides out
// Both the configuration label and the arrow beside it on the options screen carry this result.
constexpr int32_t kToSelectStart = 51;      // the controller-select menu is built
constexpr int32_t kToSelectSlideOut = 53;   // the select panel slides out
constexpr int32_t kToStartHit = 61;         // the title's Start was shot

// These index GameOptions.controller and must stay 0 and 1, because TakeController finds the
// partner as 1 - player.
constexpr int kLeft = 0, kRight = 1;  // the panels' players

// ------------------------------------------------------------ pictures

enum Screen { TITLE, OPTIONS, SELECT, CONFIG };

// The state word of record `index` of the screen's table, null when the
// table has no such record.
int32_t* PictureState(Screen screen, int32_t index) {
  // The tables are reached through the selected language's pointers, so one item index lights the
  // right picture in whichever language is loaded. The pointers carry no size, which makes these
  // range tests the only guard on the index.
  switch (screen) {
    // The bound is the whole table and not num_title_gfx, so that the record drawn apart from the
    // layers can be switched too.
    case TITLE: return index >= 0 && index < menulayout::kTitlePictures ? &titleGFX[index].state : nullptr;
    case OPTIONS: return index >= 0 && index < num_options_gfx ? &optionsGFX[index].state : nullptr;
    case SELECT: return index >= 0 && index < num_config_select_gfx ? &configSelectGFX[index].state : nullptr;
    case CONFIG: return index >= 0 && index < num_config_gfx ? &configGFX[index].state : nullptr;
  }
  // Reached only by a value outside the enum, as every named screen returns above.
  return nullptr;
}

// An index outside the table is ignored without a sign to the caller, so a wrong picture number in
// an item shows up only as a picture that doesn't react.
void SetPicture(Screen screen, int32_t index, int32_t state) {
  if (int32_t* s = PictureState(screen, index)) *s = state;
}

// The state written comes from the item, and Item() makes it GFX_BLINK, so a picture under a sight
// blinks instead of standing still.
int Highlight(Screen screen, const MenuItem* item) {
  SetPicture(screen, item->picture, item->highlight);
  return 1;
}
// Always hides the picture; the state it had before the sight came is not kept. A picture that
// must stay visible needs its own move-off handler, as the key items have.
int Unhighlight(Screen screen, const MenuItem* item) {
  SetPicture(screen, item->picture, GFX_HIDDEN);
  return 1;
}

// For items whose whole effect is the result stored in the item. The shooting player is not looked
// at.
int Accept(int*) { return 1; }
int Nothing(MenuItem*) { return 1; }

// ------------------------------------------------------------ value steps

void Step(int32_t* value, int delta, int32_t lo, int32_t hi, int wrap) {
  // Stored records are taken without range checks: add in 64 bits.
  const int64_t v = int64_t(*value) + delta;
  // Wrapping jumps to the opposite end and drops the remainder: a volume of 240 plus 31 gives 271,
  // above 248, so it becomes 0, where clamping gives 248. Both ways end within lo..hi, so the
  // narrowing is exact and a stored value that was out of range is brought back by its first step.
  if (wrap) {
    *value = v > hi ? lo : v < lo ? hi : int32_t(v);
  } else {
    *value = int32_t(std::clamp<int64_t>(v, lo, hi));
  }
}

// Eight steps of 31 make exactly 248, the top of both volume ranges, so stepping up from 0 meets
// the end without a short last step.
constexpr int kVolumeStep = 31;

// ------------------------------------------------------------ controllers

// The player takes controller `code`; a partner who held it gets the
// player's previous one, so the two never share a controller.
int TakeController(int player, int32_t code) {
  // Both pointers are taken first because the swap below needs the player's old choice after the
  // partner's has been compared.
  int32_t* mine = &GameOptions.controller[player];
  int32_t* other = &GameOptions.controller[1 - player];
  // Must come before the player's own word is overwritten, or the partner would be given the new
  // code as well. With left on the mouse and right on the keyboard, left taking the keyboard puts
  // right on the mouse. Choices that differ before the call differ after it.
  if (*other == code) *other = *mine;
  *mine = code;
  // Taking the controller one already has is accepted too and leaves both choices as they were.
  return 1;
}

// The gate of the configuration items. In a column the key, mouse and joystick rectangles overlap
// (KeyUp spans rows 66 to 81, Mouse and JoystickFire 64 to 128), and all of them are in the list
// at once. This test, made at each call, decides which of them act.
bool Uses(int player, int32_t code) { return GameOptions.controller[player] == code; }

// A key item of a column: asks for that key while the column's player is
// on the keyboard; the fire key not again within kFireKeyTicks.
int KeySelect(int player, int state) {
  // Tested first, so a shot at a column whose player uses another controller neither changes the
  // request nor starts the fire key's wait.
  if (!Uses(player, CONTROLLER_KEYBOARD)) return 0;
  if (state == CONFIGSTATE_KEY_FIRE) {
    // The comparison is strict: after an acceptance at tick 1000 the item is refused up to and
    // including tick 1000 + kFireKeyTicks and accepted from the next one.
    if (!(VBLFireKey + kFireKeyTicks < VBLcounter)) return 0;
    // Stamped only on acceptance, so shots refused during the wait don't lengthen it.
    VBLFireKey = VBLcounter;
  }
  // Written last, once no refusal is possible; a refused shot leaves an earlier request standing.
  ConfigState = state;
  return 1;
}
// Writes no picture, so a key item doesn't blink under a sight.
int KeyMoveOn(int player) { return Uses(player, CONTROLLER_KEYBOARD) ? 1 : 0; }
// Leaves the picture shown where the other move-off handlers hide it or leave it alone. The left
// and right items of a key share one record (KeyUp is picture 2 in both columns), so the keyboard
// test also keeps the column that isn't on the keyboard from touching it.
int KeyMoveOff(int player, const MenuItem* item) {
  if (!Uses(player, CONTROLLER_KEYBOARD)) return 0;
  SetPicture(CONFIG, item->picture, GFX_SHOWN);
  return 1;
}

// The mouse item swaps the mouse's fire and reload buttons.
int MouseSelect(int player) {
  // The mouse has a single configuration record, whichever player holds it, so either column's
  // item changes the same two buttons. A second shot puts them back.
  if (!Uses(player, CONTROLLER_MOUSE)) return 0;
  ControllerConfig& m = GameOptions.config[CONFIG_MOUSE];
  std::swap(m.fire, m.reload);
  return 1;
}

// A joystick item asks for its button as soon as a sight is over it.
int JoySelect(int player) { return Uses(player, CONTROLLER_JOYSTICK) ? 1 : 0; }
// The request follows the sight: moving from the fire item to the reload item changes ConfigState
// from CONFIGSTATE_JOY_FIRE to CONFIGSTATE_JOY_RELOAD without a shot. That is why JoySelect has
// nothing to store.
int JoyMoveOn(int player, const MenuItem* item, int state) {
  if (!Uses(player, CONTROLLER_JOYSTICK)) return 0;
  ConfigState = state;
  return Highlight(CONFIG, item);
}
// Darkens the picture but leaves ConfigState alone, so the request outlasts the sight's leaving.
int JoyMoveOff(int player, const MenuItem* item) {
  if (!Uses(player, CONTROLLER_JOYSTICK)) return 0;
  return Unhighlight(CONFIG, item);
}

// ------------------------------------------------------------ handlers

#define HIGHLIGHT_PAIR(name, screen)                                          \
  int name##MoveOn(MenuItem* item) { return Highlight(screen, item); }        \
  int name##MoveOff(MenuItem* item) { return Unhighlight(screen, item); }

// Title.
int f_TitleOptionsSelect(int* player) { return Accept(player); }
// The one title item that cares who shot it: the player is passed to the game before the item is
// accepted.
int f_TitleStartSelect(int* player) {
  if (menu_hooks.SetTheStartPlayer != nullptr) menu_hooks.SetTheStartPlayer(*player);
  return 1;
}
int f_TitleExitSelect(int* player) { return Accept(player); }
// The name given here must be the prefix of the select handler as well, since the options, select
// and configuration item macros paste Select, MoveOn and MoveOff onto one common name.
HIGHLIGHT_PAIR(f_TitleOptions, TITLE)
HIGHLIGHT_PAIR(f_TitleStart, TITLE)
HIGHLIGHT_PAIR(f_TitleExit, TITLE)

// Options.
int f_DiffSelect(int*) {
  // The label itself wraps, so repeated shots at it run through every level, while the arrows
  // beside it stop at the ends. The lives, effects and music rows work the same way.
  AddDifficulty(1, 1);
  return 1;
}
int f_DiffLeftSelect(int*) {
  // At difficulty 0 this changes nothing, yet the shot is still accepted.
  AddDifficulty(-1, 0);
  return 1;
}
int f_DiffRightSelect(int*) {
  AddDifficulty(1, 0);
  return 1;
}
int f_LivesSelect(int*) {
  // Seven lives wrap to three, the lowest choice, and not to zero.
  AddLives(1, 1);
  return 1;
}
int f_LivesLeftSelect(int*) {
  AddLives(-1, 0);
  return 1;
}
int f_LivesRightSelect(int*) {
  AddLives(1, 0);
  return 1;
}
int f_SoundSelect(int*) {
  // Any nonzero value counts as on and becomes 0, so the option is 0 or 1 after the first shot
  // whatever was stored.
  GameOptions.sound = GameOptions.sound == 0 ? 1 : 0;
  return 1;
}
int f_FXSelect(int*) {
  // From 0 it takes eight shots to reach 248 and a ninth to return to 0.
  AddFXVol(kVolumeStep, 1);
  return 1;
}
int f_FXLeftSelect(int*) {
  AddFXVol(-kVolumeStep, 0);
  return 1;
}
int f_FXRightSelect(int*) {
  AddFXVol(kVolumeStep, 0);
  return 1;
}
int f_MusicSelect(int*) {
  // Goes through AddMusicVol and not straight to the option, because the playing channel has to
  // follow the new value.
  AddMusicVol(kVolumeStep, 1);
  return 1;
}
int f_MusicLeftSelect(int*) {
  AddMusicVol(-kVolumeStep, 0);
  return 1;
}
int f_MusicRightSelect(int*) {
  AddMusicVol(kVolumeStep, 0);
  return 1;
}
// The change to the controller-select screen comes from the kToSelectStart result in the item, not
// from this handler.
int f_ConfigRightSelect(int* player) { return Accept(player); }
int f_ConfigSelect(int* player) { return Accept(player); }
int f_OptionsExitSelect(int* player) { return Accept(player); }
HIGHLIGHT_PAIR(f_Diff, OPTIONS)
HIGHLIGHT_PAIR(f_DiffLeft, OPTIONS)
HIGHLIGHT_PAIR(f_DiffRight, OPTIONS)
HIGHLIGHT_PAIR(f_Lives, OPTIONS)
HIGHLIGHT_PAIR(f_LivesLeft, OPTIONS)
HIGHLIGHT_PAIR(f_LivesRight, OPTIONS)
HIGHLIGHT_PAIR(f_Sound, OPTIONS)
HIGHLIGHT_PAIR(f_FX, OPTIONS)
HIGHLIGHT_PAIR(f_FXLeft, OPTIONS)
HIGHLIGHT_PAIR(f_FXRight, OPTIONS)
HIGHLIGHT_PAIR(f_Music, OPTIONS)
HIGHLIGHT_PAIR(f_MusicLeft, OPTIONS)
HIGHLIGHT_PAIR(f_MusicRight, OPTIONS)
HIGHLIGHT_PAIR(f_ConfigRight, OPTIONS)
HIGHLIGHT_PAIR(f_Config, OPTIONS)
HIGHLIGHT_PAIR(f_OptionsExit, OPTIONS)

// Controller select: items ending in 1 are the left player's, in 2 the
// right player's, whoever shoots them.
int f_SelectMouse1Select(int*) { return TakeController(kLeft, CONTROLLER_MOUSE); }
int f_SelectMouse2Select(int*) { return TakeController(kRight, CONTROLLER_MOUSE); }
int f_SelectKeyboard1Select(int*) { return TakeController(kLeft, CONTROLLER_KEYBOARD); }
int f_SelectKeyboard2Select(int*) { return TakeController(kRight, CONTROLLER_KEYBOARD); }
int f_SelectJoystick1Select(int*) { return TakeController(kLeft, CONTROLLER_JOYSTICK); }
int f_SelectJoystick2Select(int*) { return TakeController(kRight, CONTROLLER_JOYSTICK); }
int f_SelectExit1Select(int*) {
  // 7 is the picture SELECT_MENU gives to Exit1, and the two must be changed together. Selecting
  // replaces the blinking with a steady picture.
  SetPicture(SELECT, 7, GFX_SHOWN);
  return 1;
}
int f_SelectExit2Select(int*) {
  // 16 is likewise Exit2's picture in SELECT_MENU.
  SetPicture(SELECT, 16, GFX_SHOWN);
  return 1;
}
// Move-off does nothing here, so a controller's picture keeps blinking after the sight has left
// it; the two exit items use the ordinary pair and go dark.
#define SELECT_CONTROLLER(name)                                                 \
  int f_Select##name##MoveOn(MenuItem* item) { return Highlight(SELECT, item); } \
  int f_Select##name##MoveOff(MenuItem* item) { return Nothing(item); }
SELECT_CONTROLLER(Mouse1)
SELECT_CONTROLLER(Mouse2)
SELECT_CONTROLLER(Keyboard1)
SELECT_CONTROLLER(Keyboard2)
SELECT_CONTROLLER(Joystick1)
SELECT_CONTROLLER(Joystick2)
HIGHLIGHT_PAIR(f_SelectExit1, SELECT)
HIGHLIGHT_PAIR(f_SelectExit2, SELECT)

// Controller configuration: a "Left" item acts only while the left player
// uses the controller it names, a "Right" item only for the right player.
#define CONFIG_KEY(column, player, key, state)                                                \
  int f_Config##column##key##Select(int*) { return KeySelect(player, state); }               \
  int f_Config##column##key##MoveOn(MenuItem*) { return KeyMoveOn(player); }                 \
  int f_Config##column##key##MoveOff(MenuItem* item) { return KeyMoveOff(player, item); }
#define CONFIG_JOY(column, player, button, state)                                                    \
  int f_Config##column##button##Select(int*) { return JoySelect(player); }                          \
  int f_Config##column##button##MoveOn(MenuItem* item) { return JoyMoveOn(player, item, state); }   \
  int f_Config##column##button##MoveOff(MenuItem* item) { return JoyMoveOff(player, item); }
#define CONFIG_COLUMN(column, player, exitPicture)                                   \
  CONFIG_KEY(column, player, KeyUp, CONFIGSTATE_KEY_UP)                              \
  CONFIG_KEY(column, player, KeyDown, CONFIGSTATE_KEY_DOWN)                          \
  CONFIG_KEY(column, player, KeyLeft, CONFIGSTATE_KEY_LEFT)                          \
  CONFIG_KEY(column, player, KeyRight, CONFIGSTATE_KEY_RIGHT)                        \
  CONFIG_KEY(column, player, KeyFire, CONFIGSTATE_KEY_FIRE)                          \
  CONFIG_KEY(column, player, KeyReload, CONFIGSTATE_KEY_RELOAD)                      \
  int f_Config##column##MouseSelect(int*) { return MouseSelect(player); }            \
  int f_Config##column##MouseMoveOn(MenuItem* item) { return Nothing(item); }        \
  int f_Config##column##MouseMoveOff(MenuItem* item) { return Nothing(item); }       \
  CONFIG_JOY(column, player, JoystickFire, CONFIGSTATE_JOY_FIRE)                     \
  CONFIG_JOY(column, player, JoystickReload, CONFIGSTATE_JOY_RELOAD)                 \
  int f_Config##column##ExitSelect(int*) {                                           \
    SetPicture(CONFIG, exitPicture, GFX_SHOWN);                                      \
    return 1;                                                                        \
  }                                                                                  \
  HIGHLIGHT_PAIR(f_Config##column##Exit, CONFIG)
CONFIG_COLUMN(Left, kLeft, 23)
CONFIG_COLUMN(Right, kRight, 25)

// ------------------------------------------------------------ the tables

struct Rect {
  // The rectangle tables and macros fill these by position, so the order of the fields must not
  // change.
  int32_t left, top, right, bottom;
};

using SelectFn = int (*)(int* player);
using MoveFn = int (*)(MenuItem* item);

// Every item is built through Item(), so this one value sets how all four menus react to a sight.
constexpr int32_t kHighlight = GFX_BLINK;

// Result is the game state the item leads to, or kStay for one that acts and leaves the menu up.
// The initialiser is positional and has to follow the field order of MenuItem.
constexpr MenuItem Item(int32_t result, Rect r, int32_t picture, SelectFn select, MoveFn on, MoveFn off) {
  return {result, r.left, r.top, r.right, r.bottom, picture, kHighlight, select, on, off};
}

// The list of a menu of N items: time-out and Escape with the exit result,
// a hover action per item, a select action per item, the end.
template <size_t N>
constexpr std::array<MenuAction, 2 * N + 3> Actions(int32_t exitResult, MenuTimeOut* timeOut,
                                                    MenuItem* const (&items)[N]) {
  // For the title's three items the list has nine entries: 0 is the time-out, 1 the key, 2 to 4
  // the hovers, 5 to 7 the selects and 8 the end. N comes from the braced list, so a menu whose
  // item count constant disagrees with its list doesn't compile.
  std::array<MenuAction, 2 * N + 3> a{};
  // Leaving by time-out and leaving by Escape share one result, so a menu has the same way out
  // whether or not anyone is playing.
  a[0] = {ACT_TIMEOUT, exitResult, timeOut};
  a[1] = {ACT_KEY, exitResult, nullptr};
  for (size_t i = 0; i < N; ++i) {
    // The entries carry kStay because the state to go to is held by the item they point at. The
    // item objects must therefore outlive the list, which the globals below do.
    a[2 + i] = {ACT_HOVER, kStay, items[i]};
    a[2 + N + i] = {ACT_SELECT, kStay, items[i]};
  }
  // Marks where the list stops; Menu receives only a pointer to the first entry and no length.
  a[2 * N + 2] = {ACT_END, 0, nullptr};
  return a;
}

// Rectangles that differ by language, in the order e, s, f, i.
constexpr Rect kTitleOptionsRect[4] = {
    {101, 163, 236, 186}, {104, 159, 223, 176}, {111, 159, 214, 176}, {116, 159, 236, 175}};
// On screen Start is the top row, above Options and Exit, although the item list begins with
// Options. In each language the rows follow on without sharing a line: in English they are 139 to
// 162, 163 to 186 and 187 to 210.
constexpr Rect kTitleStartRect[4] = {
    {114, 139, 217, 162}, {96, 140, 231, 158}, {99, 137, 226, 158}, {124, 140, 217, 158}};
constexpr Rect kTitleExitRect[4] = {
    {129, 187, 200, 210}, {126, 177, 197, 200}, {112, 177, 207, 200}, {134, 176, 200, 199}};
// The French label is narrower, ending at 180 where the others end at 233, so its arrow begins at
// 184 and not at 235.
constexpr Rect kOptionsConfigRightRect[4] = {
    {235, 181, 266, 212}, {235, 181, 266, 212}, {184, 181, 212, 212}, {235, 181, 266, 212}};
constexpr Rect kOptionsConfigRect[4] = {
    {2, 182, 233, 205}, {2, 182, 233, 205}, {2, 182, 180, 205}, {2, 182, 233, 205}};
// Only the French rectangle differs: it begins at 111 but ends at 207 like the rest.
constexpr Rect kOptionsExitRect[4] = {
    {136, 209, 207, 239}, {136, 209, 207, 239}, {111, 209, 207, 239}, {136, 209, 207, 239}};

}  // namespace

// One language's version of each menu. L is the name prefix, n the index
// into the rectangle tables.

#define TITLE_MENU(L, n)                                                                                        \
  MenuItem L##TitleMenuOptions = Item(kToOptions, kTitleOptionsRect[n], menulayout::TITLE_OPTIONS,             \
                                      f_TitleOptionsSelect, f_TitleOptionsMoveOn, f_TitleOptionsMoveOff);       \
  MenuItem L##TitleMenuStart = Item(kToStartHit, kTitleStartRect[n], menulayout::TITLE_START, f_TitleStartSelect, \
                                    f_TitleStartMoveOn, f_TitleStartMoveOff);                                   \
  MenuItem L##TitleMenuExit = Item(kToExitQuery, kTitleExitRect[n], menulayout::TITLE_EXIT, f_TitleExitSelect,  \
                                   f_TitleExitMoveOn, f_TitleExitMoveOff);                                      \
  std::array<MenuAction, 2 * kTitleMenuItems + 3> L##TitleMenuActions =                                        \
      Actions(kToAttract, &TitleMenuTimeOut, {&L##TitleMenuOptions, &L##TitleMenuStart, &L##TitleMenuExit});   \
  Menu L##TitleMenu = {kStay, L##TitleMenuActions.data()};

// The number must match the prefix, since it picks the row of the rectangle tables: 0 e_, 1 s_, 2
// f_, 3 i_. The prefix of the French objects is also that of the handlers; the word Menu inside
// the object names keeps the two apart.
TITLE_MENU(e_, 0)
TITLE_MENU(s_, 1)
TITLE_MENU(f_, 2)
TITLE_MENU(i_, 3)

#define OPTIONS_ITEM(L, item, rect, picture, handlers) \
  MenuItem L##OptionsMenu##item = Item(kStay, rect, picture, handlers##Select, handlers##MoveOn, handlers##MoveOff);

#define OPTIONS_MENU(L, n)                                                                                      \
  OPTIONS_ITEM(L, Diff, (Rect{3, 46, 122, 69}), menulayout::OPT_DIFF, f_Diff)                                  \
  OPTIONS_ITEM(L, DiffLeft, (Rect{123, 42, 154, 71}), menulayout::OPT_DIFF_LEFT, f_DiffLeft)                   \
  OPTIONS_ITEM(L, DiffRight, (Rect{290, 43, 321, 72}), menulayout::OPT_DIFF_RIGHT, f_DiffRight)                \
  OPTIONS_ITEM(L, Lives, (Rect{5, 75, 68, 98}), menulayout::OPT_LIVES, f_Lives)                                \
  OPTIONS_ITEM(L, LivesLeft, (Rect{122, 72, 153, 101}), menulayout::OPT_LIVES_LEFT, f_LivesLeft)               \
  OPTIONS_ITEM(L, LivesRight, (Rect{289, 73, 320, 101}), menulayout::OPT_LIVES_RIGHT, f_LivesRight)            \
  OPTIONS_ITEM(L, Sound, (Rect{3, 102, 82, 125}), menulayout::OPT_SOUND, f_Sound)                              \
  OPTIONS_ITEM(L, FX, (Rect{2, 130, 181, 153}), menulayout::OPT_FX, f_FX)                                      \
  OPTIONS_ITEM(L, FXLeft, (Rect{182, 127, 213, 156}), menulayout::OPT_FX_LEFT, f_FXLeft)                       \
  OPTIONS_ITEM(L, FXRight, (Rect{290, 127, 321, 156}), menulayout::OPT_FX_RIGHT, f_FXRight)                    \
  OPTIONS_ITEM(L, Music, (Rect{2, 157, 169, 180}), menulayout::OPT_MUSIC, f_Music)                             \
  OPTIONS_ITEM(L, MusicLeft, (Rect{182, 157, 213, 180}), menulayout::OPT_MUSIC_LEFT, f_MusicLeft)              \
  OPTIONS_ITEM(L, MusicRight, (Rect{291, 157, 322, 185}), menulayout::OPT_MUSIC_RIGHT, f_MusicRight)           \
  MenuItem L##OptionsMenuConfigRight = Item(kToSelectStart, kOptionsConfigRightRect[n],                       \
                                            menulayout::OPT_CONFIG_RIGHT, f_ConfigRightSelect,                 \
                                            f_ConfigRightMoveOn, f_ConfigRightMoveOff);                        \
  MenuItem L##OptionsMenuConfig = Item(kToSelectStart, kOptionsConfigRect[n], menulayout::OPT_CONFIG,          \
                                       f_ConfigSelect, f_ConfigMoveOn, f_ConfigMoveOff);                       \
  MenuItem L##OptionsMenuExit = Item(kToTitle, kOptionsExitRect[n], menulayout::OPT_EXIT, f_OptionsExitSelect, \
                                     f_OptionsExitMoveOn, f_OptionsExitMoveOff);                               \
  std::array<MenuAction, 2 * kOptionsMenuItems + 3> L##OptionsMenuActions = Actions(                          \
      kToTitle, &OptionsMenuTimeOut,                                                                           \
      {&L##OptionsMenuDiff, &L##OptionsMenuDiffLeft, &L##OptionsMenuDiffRight, &L##OptionsMenuLives,           \
       &L##OptionsMenuLivesLeft, &L##OptionsMenuLivesRight, &L##OptionsMenuSound, &L##OptionsMenuFX,           \
       &L##OptionsMenuFXLeft, &L##OptionsMenuFXRight, &L##OptionsMenuMusic, &L##OptionsMenuMusicLeft,          \
       &L##OptionsMenuMusicRight, &L##OptionsMenuConfigRight, &L##OptionsMenuConfig, &L##OptionsMenuExit});    \
  Menu L##OptionsMenu = {kStay, L##OptionsMenuActions.data()};

OPTIONS_MENU(e_, 0)
OPTIONS_MENU(s_, 1)
OPTIONS_MENU(f_, 2)
OPTIONS_MENU(i_, 3)

#define SELECT_ITEM(L, item, result, rect, picture) \
  MenuItem L##SelectControllerMenu##item =          \
      Item(result, rect, picture, f_Select##item##Select, f_Select##item##MoveOn, f_Select##item##MoveOff);

#define SELECT_MENU(L)                                                                                          \
  SELECT_ITEM(L, Mouse1, kStay, (Rect{63, 60, 134, 75}), 1)                                                    \
  SELECT_ITEM(L, Mouse2, kStay, (Rect{179, 60, 250, 75}), 10)                                                  \
  SELECT_ITEM(L, Keyboard1, kStay, (Rect{63, 100, 134, 115}), 3)                                               \
  SELECT_ITEM(L, Keyboard2, kStay, (Rect{179, 100, 250, 115}), 12)                                             \
  SELECT_ITEM(L, Joystick1, kStay, (Rect{63, 140, 134, 155}), 5)                                               \
  SELECT_ITEM(L, Joystick2, kStay, (Rect{179, 140, 250, 155}), 14)                                             \
  SELECT_ITEM(L, Exit1, kToSelectSlideOut, (Rect{63, 200, 134, 215}), 7)                                       \
  SELECT_ITEM(L, Exit2, kToSelectSlideOut, (Rect{179, 200, 250, 215}), 16)                                     \
  std::array<MenuAction, 2 * kSelectControllerMenuItems + 3> L##SelectControllerMenuActions =                 \
      Actions(kToSelectSlideOut, &SelectControllerMenuTimeOut,                                                 \
              {&L##SelectControllerMenuMouse1, &L##SelectControllerMenuMouse2,                                 \
               &L##SelectControllerMenuKeyboard1, &L##SelectControllerMenuKeyboard2,                           \
               &L##SelectControllerMenuJoystick1, &L##SelectControllerMenuJoystick2,                           \
               &L##SelectControllerMenuExit1, &L##SelectControllerMenuExit2});                                 \
  Menu L##SelectControllerMenu = {kStay, L##SelectControllerMenuActions.data()};

SELECT_MENU(e_)
SELECT_MENU(s_)
SELECT_MENU(f_)
SELECT_MENU(i_)

// A configuration item of a column; x0 is the column's left edge (56 left,
// 172 right), the rectangle 93 wide.
#define CONFIG_ITEM(L, column, item, result, x0, top, bottom, picture)                                        \
  MenuItem L##ConfigControllerMenu##column##item =                                                              \
      Item(result, (Rect{x0, top, x0 + 93, bottom}), picture, f_Config##column##item##Select,                 \
           f_Config##column##item##MoveOn, f_Config##column##item##MoveOff);

#define CONFIG_MENU_COLUMN(L, column, x0, exitLeft, exitPicture)        \
  CONFIG_ITEM(L, column, KeyUp, kStay, x0, 66, 81, 2)                   \
  CONFIG_ITEM(L, column, KeyDown, kStay, x0, 82, 97, 3)                 \
  CONFIG_ITEM(L, column, KeyLeft, kStay, x0, 98, 113, 4)                \
  CONFIG_ITEM(L, column, KeyRight, kStay, x0, 114, 129, 5)              \
  CONFIG_ITEM(L, column, KeyFire, kStay, x0, 130, 145, 6)               \
  CONFIG_ITEM(L, column, KeyReload, kStay, x0, 146, 161, 7)             \
  CONFIG_ITEM(L, column, Mouse, kStay, x0, 64, 128, 9)                  \
  CONFIG_ITEM(L, column, JoystickFire, kStay, x0, 64, 128, 17)          \
  CONFIG_ITEM(L, column, JoystickReload, kStay, x0, 132, 196, 20)       \
  MenuItem L##ConfigControllerMenu##column##Exit =                      \
      Item(kToConfigSlideOut, (Rect{exitLeft, 200, exitLeft + 71, 215}), exitPicture, f_Config##column##ExitSelect, \
           f_Config##column##ExitMoveOn, f_Config##column##ExitMoveOff);

#define CONFIG_PAIR(L, item) &L##ConfigControllerMenuLeft##item, &L##ConfigControllerMenuRight##item

#define CONFIG_MENU(L)                                                                                 \
  CONFIG_MENU_COLUMN(L, Left, 56, 63, 23)                                                             \
  CONFIG_MENU_COLUMN(L, Right, 172, 179, 25)                                                          \
  std::array<MenuAction, 2 * kConfigControllerMenuItems + 3> L##ConfigControllerMenuActions =        \
      Actions(kToConfigSlideOut, &ConfigControllerMenuTimeOut,                                        \
              {CONFIG_PAIR(L, KeyUp), CONFIG_PAIR(L, KeyDown), CONFIG_PAIR(L, KeyLeft),               \
               CONFIG_PAIR(L, KeyRight), CONFIG_PAIR(L, KeyFire), CONFIG_PAIR(L, KeyReload),          \
               CONFIG_PAIR(L, Mouse), CONFIG_PAIR(L, JoystickFire), CONFIG_PAIR(L, JoystickReload),   \
               CONFIG_PAIR(L, Exit)});                                                                \
  Menu L##ConfigControllerMenu = {kStay, L##ConfigControllerMenuActions.data()};

CONFIG_MENU(e_)
CONFIG_MENU(s_)
CONFIG_MENU(f_)
CONFIG_MENU(i_)

Menu* pTitleMenu = &e_TitleMenu;
// This must point to the same language as the options picture tables, because the configuration
// and exit rectangles fit the art of one language.
Menu* pOptionsMenu = &e_OptionsMenu;
// The select menus have the same rectangles and picture numbers in all four languages; each
// language still has its own item objects, so changing one at run time doesn't change the others.
Menu* pSelectControllerMenu = &e_SelectControllerMenu;
// As with the select menu, the four versions differ only in being separate objects.
Menu* pConfigControllerMenu = &e_ConfigControllerMenu;

// Delta is in levels. From 4, a step of 1 gives 0 with wrap and stays at 4 without.
void AddDifficulty(int delta, int wrap) { Step(&GameOptions.difficulty, delta, 0, 4, wrap); }
// The choice runs from 3 to 7, so a stored value below 3 is raised to at least 3 by the first
// clamped step.
void AddLives(int delta, int wrap) { Step(&GameOptions.lives, delta, 3, 7, wrap); }
// Changes the option only; unlike the music there is no channel to update here.
void AddFXVol(int delta, int wrap) { Step(&GameOptions.fxvolume, delta, 0, 248, wrap); }
void AddMusicVol(int delta, int wrap) {
  // The option is stepped first so that the channel below receives the limited value: from 240 a
  // clamped step of 31 sends 248, not 271.
  Step(&GameOptions.musicvolume, delta, 0, 248, wrap);
  aud_change_channel_volume(options_menu_chan, GameOptions.musicvolume);
}
