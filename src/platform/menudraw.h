// The window menu as the layer draws it itself: layout, hit-testing and
// drawing of the bar and of a pop-up below its entry, into 32-bit pixel
// buffers, and the state of the modal menu (which pop-up is open, which item
// is highlighted) driven by mouse and key events. Pure C++: the SDL2 video
// feeds it events and shows what it draws. Coordinates are window pixels with
// the bar's top left at (0, 0).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/font.h"

namespace plat {

// Colours (0xAARRGGBB).
constexpr uint32_t kMenuFace = 0xFFC0C0C0;
constexpr uint32_t kMenuText = 0xFF000000;
constexpr uint32_t kMenuGrayText = 0xFF808080;
constexpr uint32_t kMenuHighlight = 0xFF000080;
constexpr uint32_t kMenuHighlightText = 0xFFFFFFFF;
constexpr uint32_t kMenuShadow = 0xFF808080;
constexpr uint32_t kMenuBorder = 0xFF000000;

// Bar: entries side by side from x 0, each its text's width plus kBarPadX on
// both sides, kMenuBarHeight tall; the text is drawn kBarTextY from the top.
constexpr int kBarPadX = 6;
constexpr int kBarTextY = (kMenuBarHeight - kCellHeight) / 2;
// Pop-up: a frame of kPopupBorder, kPopupPadY above the first row and below
// the last, rows of kItemHeight (kSeparatorHeight for separators). A row's
// check mark sits in the kCheckColumn before the text; the part after "\b"
// is right-aligned, at least kTabGap after the widest left part, and
// kRightMargin before the frame.
constexpr int kPopupBorder = 1;
constexpr int kPopupPadY = 2;
constexpr int kItemHeight = 16;
constexpr int kSeparatorHeight = 8;
constexpr int kCheckColumn = 16;
constexpr int kTabGap = 12;
constexpr int kRightMargin = 12;
constexpr int kItemTextY = (kItemHeight - kCellHeight) / 2;

struct MenuRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The bar's entries, one per item of `bar` (none for a null bar).
std::vector<MenuRect> LayoutBar(HMENU bar);
// The entry at (x, y), or -1.
int HitBar(HMENU bar, int x, int y);

struct PopupLayout {
  MenuRect frame;
  std::vector<MenuRect> rows;  // one per item, separators included
  int textX = 0;               // where the items' texts start
  int textWidth = 0;           // the width the "\b" parts right-align within
};
// The pop-up `popup` (null: an empty one) below the bar entry `entry`, moved
// left as far as needed to fit a window `windowWidth` wide.
PopupLayout LayoutPopup(HMENU popup, const MenuRect& entry, int windowWidth);
// The row at (x, y), separators included, or -1.
int HitPopup(const PopupLayout& layout, int x, int y);

// Draws the bar over the whole buffer (kMenuBarHeight rows are shown), with
// entry `highlighted` (-1 none) marked as open.
void DrawBar(const PixelBuffer& buf, HMENU bar, int highlighted);
// Draws a pop-up into a buffer of its frame's size (the frame's top left at
// the buffer's (0, 0)), with row `hot` (-1 none) highlighted.
void DrawPopup(const PixelBuffer& buf, HMENU popup, const PopupLayout& layout, int hot);

// Whether a pop-up item can be highlighted by the keys (not a separator), and
// chosen (nor greyed, nor a pop-up of its own).
bool ItemSelectable(const HMENU__::Item& item);
bool ItemChoosable(const HMENU__::Item& item);

// ---- The modal menu.
struct MenuTrack {
  HMENU bar = nullptr;
  int windowWidth = 0;
  int open = -1;  // the bar entry whose pop-up is open
  int hot = -1;   // the highlighted row of that pop-up, -1 none
  bool done = false;
  UINT chosen = 0;  // the command chosen when done, 0 for none
};

enum class TrackStep {
  Stay,    // go on (redraw: the highlight may have moved)
  Opened,  // another pop-up opened: announce it, then go on
  Done,    // the menu is left; `chosen` holds the command or 0
};

// Starts with entry `open` of `bar` open and nothing highlighted; done at
// once (nothing chosen) when `open` is not an entry of the bar.
MenuTrack TrackBegin(HMENU bar, int open, int windowWidth);
HMENU TrackPopup(const MenuTrack& t);  // the open pop-up (null for an entry without one)
PopupLayout TrackPopupLayout(const MenuTrack& t);
// The mouse at (x, y): rows of the pop-up under it highlight.
TrackStep TrackMouseMove(MenuTrack& t, int x, int y);
// A button pressed (down) or released at (x, y). A press on another bar entry
// opens its pop-up; a press on the open entry or outside bar and pop-up
// leaves the menu; a release on a choosable item chooses it.
TrackStep TrackButton(MenuTrack& t, bool down, int x, int y);
// A key by virtual-key code: Up/Down move the highlight over the rows
// (skipping separators, wrapping round), Left/Right open the neighbouring
// pop-up with its first row highlighted, Return chooses the highlighted item,
// Escape leaves the menu.
TrackStep TrackKey(MenuTrack& t, int vk);

}  // namespace plat
