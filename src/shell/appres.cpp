// The program's resources: the window menu "AppMenu" and the about box
// "AppAbout".
#include "shell/shell.h"

namespace {

// Constant tables nest from menu items through popups to one named menu, each level pairing a
// pointer with a hand-written element count, so a new entry also needs the count beside its array
// raised.
constexpr plat::MenuItemResource kGameItems[] = {
    {"&Exit", 101, 0},
};
// Command 200 must match the literal that OnCommand and WM_INITMENUPOPUP in shell.cpp test for.
constexpr plat::MenuItemResource kModesItems[] = {
    {"Full &Screen\bF4", 200, 0},
    {nullptr, 0, MF_SEPARATOR},
    {"Set 320x240 size Window", 202, 0},
    {"Set 640x480 size Window", 203, 0},
};
constexpr plat::MenuItemResource kHelpItems[] = {
    {"&About", 400, 0},
};
constexpr plat::PopupResource kAppMenuPopups[] = {
    {"&Game", kGameItems, 1},
    {"&Modes", kModesItems, 4},
    {"&Help", kHelpItems, 1},
};
constexpr plat::MenuResource kMenus[] = {
    {"AppMenu", kAppMenuPopups, 3},
};

}  // namespace

const plat::ResourceModule AppResources = {kMenus, 1};

const plat::DialogTemplate AppDialogs[kAppDialogCount] = {
    {"AppAbout", "About Quelfire",
     "Quelfire 1.0\n\nArcade light-gun shooting for one or two players,\n"
     "with the keyboard, the mouse or a joystick as the gun.\n\nVelmora"},
};
