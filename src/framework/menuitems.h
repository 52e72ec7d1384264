// The four PC menus as data for the menu engine (menu.h): the title menu,
// the options menu, the controller-select menu and the controller-
// configuration menu, each in four language versions (prefixes e_, s_, f_,
// i_) that differ only in some rectangles; and their item handlers, which
// light pictures of the screen's table (menugfx.h), change the options
// record, choose the players' controllers and ask the configuration screen
// for key and button bindings. LoadTitleGFX and LoadOptionsGFX point the
// p...Menu pointers at the language's versions.
//
// Every action list is: the time-out and Escape with the menu's exit
// result, one hover action per item, one select action per item (in the
// same order), the end.
#pragma once

#include <cstdint>

#include "framework/menu.h"

// The menus of each language.
extern Menu e_TitleMenu, s_TitleMenu, f_TitleMenu, i_TitleMenu;
extern Menu e_OptionsMenu, s_OptionsMenu, f_OptionsMenu, i_OptionsMenu;
extern Menu e_SelectControllerMenu, s_SelectControllerMenu, f_SelectControllerMenu, i_SelectControllerMenu;
extern Menu e_ConfigControllerMenu, s_ConfigControllerMenu, f_ConfigControllerMenu, i_ConfigControllerMenu;

// The language's menus (English until a screen is loaded).
extern Menu* pTitleMenu;
extern Menu* pOptionsMenu;
extern Menu* pSelectControllerMenu;
extern Menu* pConfigControllerMenu;

// The time-outs, shared by the four languages: 10 s for the title, 30 s
// for the others.
extern MenuTimeOut TitleMenuTimeOut;
extern MenuTimeOut OptionsMenuTimeOut;
extern MenuTimeOut SelectControllerMenuTimeOut;
extern MenuTimeOut ConfigControllerMenuTimeOut;

// Items in each menu, in list order.
constexpr int kTitleMenuItems = 3;
constexpr int kOptionsMenuItems = 16;
constexpr int kSelectControllerMenuItems = 8;
constexpr int kConfigControllerMenuItems = 20;

// What the configuration screen is doing: its menu runs (1), or it waits
// for a key of keyboard record 1 (2 up .. 7 reload) or a button of
// joystick record 1 (8 fire, 9 reload). The configuration items set 2 to 9;
// the controller screens take the binding and set 1 again.
constexpr int CONFIGSTATE_MENU = 1;
constexpr int CONFIGSTATE_KEY_UP = 2;
constexpr int CONFIGSTATE_KEY_DOWN = 3;
constexpr int CONFIGSTATE_KEY_LEFT = 4;
constexpr int CONFIGSTATE_KEY_RIGHT = 5;
constexpr int CONFIGSTATE_KEY_FIRE = 6;
constexpr int CONFIGSTATE_KEY_RELOAD = 7;
constexpr int CONFIGSTATE_JOY_FIRE = 8;
constexpr int CONFIGSTATE_JOY_RELOAD = 9;
extern int ConfigState;

// VBLcounter when the fire key was last asked for or bound; a new request
// for it is refused within kFireKeyTicks of that.
extern uint32_t VBLFireKey;
constexpr uint32_t kFireKeyTicks = 20;

// The channel of the options screen's music, whose level the music volume
// items change at once (-1: none).
extern int options_menu_chan;

// What the items ask of the game logic; set by the game when it starts.
struct MenuGameHooks {
  // The title's Start names the player who shot it as the starting player;
  // null: nothing is noted.
  void (*SetTheStartPlayer)(int player);
};
extern MenuGameHooks menu_hooks;

// Value steps of the options items: add `delta` to the options word and
// bring it back into range: with `wrap`, a value above the maximum becomes
// the minimum and one below the minimum the maximum; without, it is held
// at the nearer end. Difficulty 0..4, lives 3..7, volumes 0..248.
// AddMusicVol also sets the options music's level at once.
void AddDifficulty(int delta, int wrap);
void AddLives(int delta, int wrap);
void AddFXVol(int delta, int wrap);
void AddMusicVol(int delta, int wrap);
