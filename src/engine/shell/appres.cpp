// The program's resources: the window menu "AppMenu".
#include "engine/shell/shell.h"

namespace {

constexpr plat::MenuItemResource kGameItems[] = {
    {"&Exit", 101, 0},
};
constexpr plat::MenuItemResource kModesItems[] = {
    {"Full &Screen\bF4", 200, 0},
    {nullptr, 0, MF_SEPARATOR},
    {"Set 320x240 size Window", 202, 0},
    {"Set 640x480 size Window", 203, 0},
};
constexpr plat::MenuItemResource kHelpItems[] = {
    {"&About", 400, 0},
};
// The last number in each row is the entry count of its item array, kept by hand; kModesItems
// gives 4 because the separator takes an entry too.
constexpr plat::PopupResource kAppMenuPopups[] = {
    {"&Game", kGameItems, 1},
    {"&Modes", kModesItems, 4},
    {"&Help", kHelpItems, 1},
};
constexpr plat::MenuResource kMenus[] = {
    {"AppMenu", kAppMenuPopups, 3},
};

}  // namespace

// The 1 is the number of rows in kMenus and must grow with it.
const plat::ResourceModule AppResources = {kMenus, 1};
