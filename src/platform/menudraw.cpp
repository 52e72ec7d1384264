// Layout, drawing and modal tracking of the layer's own window menu (see
// menudraw.h).
#include "platform/menudraw.h"

#include <algorithm>

#include "platform/vkeys.h"

namespace plat {
namespace {

// A null menu counts as empty, so loops and range checks bounded by this count never dereference
// it. The layout and hit tests rely on that for a null bar or an entry without a pop-up.
int ItemCount(HMENU menu) { return menu ? int(menu->items.size()) : 0; }

bool IsSeparator(const HMENU__::Item& item) { return (item.flags & MF_SEPARATOR) != 0; }

uint32_t TextColour(const HMENU__::Item& item, bool highlighted) {
  if (item.flags & MF_GRAYED) return kMenuGrayText;
  return highlighted ? kMenuHighlightText : kMenuText;
}

// The next row from `from` in direction `step` that the keys can highlight,
// wrapping round; -1 when there is none. From -1 the first (or last) is found.
int NextSelectable(HMENU popup, int from, int step) {
  int n = ItemCount(popup);
  if (n == 0) return -1;
  int i = from;
  // With nothing highlighted, the start lies just outside the list on the side the step comes
  // from: in five rows, Down starts at -1 and lands on 0, Up starts at 5 and lands on 4.
  if (i < 0) i = step > 0 ? -1 : n;
  // The n tries reach every row once, the starting row last, so a sole selectable row finds itself
  // again and a pop-up of separators ends in -1.
  for (int k = 0; k < n; ++k) {
    // The remainder of a negative number is negative in C++, hence the added n: going up from row
    // 0 of 5, -1 % 5 stays -1, and (-1 + 5) % 5 gives 4.
    i = ((i + step) % n + n) % n;
    if (ItemSelectable(popup->items[size_t(i)])) return i;
  }
  return -1;
}

// The highlighted item of the open pop-up, or null.
const HMENU__::Item* HotItem(const MenuTrack& t) {
  // The pointer leads into the menu's own item vector, so it holds only until items are added or
  // removed.
  HMENU popup = TrackPopup(t);
  if (t.hot < 0 || t.hot >= ItemCount(popup)) return nullptr;
  return &popup->items[size_t(t.hot)];
}

// Once done is set, the mouse, button and key handlers return Done without changing the state, so
// the chosen command stays as stored here.
TrackStep Leave(MenuTrack& t, UINT chosen) {
  t.done = true;
  t.chosen = chosen;
  t.hot = -1;
  return TrackStep::Done;
}

TrackStep Open(MenuTrack& t, int entry, bool highlightFirst) {
  t.open = entry;
  // TrackPopup reads t.open, so the entry must be stored before the search. An entry without a
  // pop-up leaves hot at -1.
  t.hot = highlightFirst ? NextSelectable(TrackPopup(t), -1, 1) : -1;
  return TrackStep::Opened;
}

}  // namespace

std::vector<MenuRect> LayoutBar(HMENU bar) {
  std::vector<MenuRect> entries;
  int x = 0;
  for (int i = 0; i < ItemCount(bar); ++i) {
    // Texts 30 and 20 pixels wide give entries 42 and 32 wide, at x 0 and 42.
    int w = MenuTextWidth(bar->items[size_t(i)].text) + 2 * kBarPadX;
    entries.push_back(MenuRect{x, 0, w, kMenuBarHeight});
    x += w;
  }
  return entries;
}

int HitBar(HMENU bar, int x, int y) {
  std::vector<MenuRect> entries = LayoutBar(bar);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Neighbouring entries share an edge, and Contains excludes the right one, so a point on the
    // seam belongs to the entry on its right.
    if (entries[i].Contains(x, y)) return int(i);
  }
  return -1;
}

PopupLayout LayoutPopup(HMENU popup, const MenuRect& entry, int windowWidth) {
  PopupLayout layout;
  // The first pass only measures, because the width and the shift to the left depend on all items;
  // the second pass places the rows.
  int maxLeft = 0, maxRight = 0, height = 0;
  for (int i = 0; i < ItemCount(popup); ++i) {
    const HMENU__::Item& item = popup->items[size_t(i)];
    if (IsSeparator(item)) {
      height += kSeparatorHeight;
      continue;
    }
    TextExtent e = MeasureMenuText(item.text);
    maxLeft = std::max(maxLeft, e.left);
    maxRight = std::max(maxRight, e.right);
    height += kItemHeight;
  }
  // The gap is added only if some item has a right part: left 80 and right 40 give 80 + 12 + 40 =
  // 132, while left 80 alone stays 80.
  layout.textWidth = maxLeft + (maxRight > 0 ? kTabGap + maxRight : 0);
  int width = 2 * kPopupBorder + kCheckColumn + layout.textWidth + kRightMargin;
  // A pop-up 162 wide at entry x 60 in a window of 200 moves to x 38. One wider than the window
  // starts at 0 and runs over the right edge.
  int x = std::max(0, std::min(entry.x, windowWidth - width));
  layout.frame = MenuRect{x, entry.y + entry.h, width, 2 * (kPopupBorder + kPopupPadY) + height};
  layout.textX = x + kPopupBorder + kCheckColumn;

  int y = layout.frame.y + kPopupBorder + kPopupPadY;
  int rowX = x + kPopupBorder, rowW = width - 2 * kPopupBorder;
  for (int i = 0; i < ItemCount(popup); ++i) {
    // Separators get a row too, so that a row's index is also its item's index. The heights must
    // match those summed in the first pass, or the rows would not fit the frame.
    int h = IsSeparator(popup->items[size_t(i)]) ? kSeparatorHeight : kItemHeight;
    layout.rows.push_back(MenuRect{rowX, y, rowW, h});
    y += h;
  }
  return layout;
}

int HitPopup(const PopupLayout& layout, int x, int y) {
  for (size_t i = 0; i < layout.rows.size(); ++i) {
    // Border and padding belong to no row, so a point inside the frame can still give -1.
    if (layout.rows[i].Contains(x, y)) return int(i);
  }
  return -1;
}

void DrawBar(const PixelBuffer& buf, HMENU bar, int highlighted) {
  FillRect(buf, 0, 0, buf.width, buf.height, kMenuFace);
  std::vector<MenuRect> entries = LayoutBar(bar);
  for (size_t i = 0; i < entries.size(); ++i) {
    const MenuRect& r = entries[i];
    const HMENU__::Item& item = bar->items[i];
    bool hot = int(i) == highlighted;
    if (hot) FillRect(buf, r.x, r.y + 1, r.w, r.h - 2, kMenuHighlight);
    DrawMenuText(buf, r.x + kBarPadX, r.y + kBarTextY, r.w - 2 * kBarPadX, item.text, TextColour(item, hot));
  }
}

void DrawPopup(const PixelBuffer& buf, HMENU popup, const PopupLayout& layout, int hot) {
  const MenuRect& f = layout.frame;
  FillRect(buf, 0, 0, f.w, f.h, kMenuBorder);
  // The inset face leaves the border colour showing as a frame kPopupBorder thick.
  FillRect(buf, kPopupBorder, kPopupBorder, f.w - 2 * kPopupBorder, f.h - 2 * kPopupBorder, kMenuFace);
  for (int i = 0; i < ItemCount(popup) && i < int(layout.rows.size()); ++i) {
    const HMENU__::Item& item = popup->items[size_t(i)];
    MenuRect r = layout.rows[size_t(i)];
    // Rows are in window coordinates, while the buffer starts at the frame's corner.
    r.x -= f.x;
    r.y -= f.y;
    if (IsSeparator(item)) {
      // A dark line above a light one makes the groove; in a row 8 tall they lie at offsets 3 and
      // 4.
      FillRect(buf, r.x + 1, r.y + r.h / 2 - 1, r.w - 2, 1, kMenuShadow);
      FillRect(buf, r.x + 1, r.y + r.h / 2, r.w - 2, 1, kMenuHighlightText);
      continue;
    }
    bool highlighted = i == hot;
    if (highlighted) FillRect(buf, r.x, r.y, r.w, r.h, kMenuHighlight);
    uint32_t colour = TextColour(item, highlighted);
    int textY = r.y + kItemTextY;
    if (item.flags & MF_CHECKED) {
      DrawGlyph(buf, r.x + (kCheckColumn - kGlyphWidth) / 2, textY, kCheckMarkGlyph, colour);
    }
    DrawMenuText(buf, layout.textX - f.x, textY, layout.textWidth, item.text, colour);
  }
}

bool ItemSelectable(const HMENU__::Item& item) { return !IsSeparator(item); }

// A greyed item can be highlighted but not chosen, so Return or a release on it leaves the menu
// open.
bool ItemChoosable(const HMENU__::Item& item) {
  return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_POPUP));
}

// ---------------------------------------------------------------- tracking

MenuTrack TrackBegin(HMENU bar, int open, int windowWidth) {
  MenuTrack t;
  t.bar = bar;
  t.windowWidth = windowWidth;
  if (open < 0 || open >= ItemCount(bar)) {
    // The caller gets a finished track straight away, with open still -1.
    Leave(t, 0);
  } else {
    t.open = open;
  }
  return t;
}

HMENU TrackPopup(const MenuTrack& t) {
  if (t.open < 0 || t.open >= ItemCount(t.bar)) return nullptr;
  return t.bar->items[size_t(t.open)].popup;
}

PopupLayout TrackPopupLayout(const MenuTrack& t) {
  std::vector<MenuRect> entries = LayoutBar(t.bar);
  MenuRect entry = t.open >= 0 && t.open < int(entries.size()) ? entries[size_t(t.open)] : MenuRect{};
  return LayoutPopup(TrackPopup(t), entry, t.windowWidth);
}

TrackStep TrackMouseMove(MenuTrack& t, int x, int y) {
  if (t.done) return TrackStep::Done;
  HMENU popup = TrackPopup(t);
  int row = HitPopup(TrackPopupLayout(t), x, y);
  // A row was hit only if the pop-up has items, so popup is not null when indexed. Separators,
  // padding and points outside clear the highlight, even one set by the keys.
  t.hot = row >= 0 && ItemSelectable(popup->items[size_t(row)]) ? row : -1;
  return TrackStep::Stay;
}

TrackStep TrackButton(MenuTrack& t, bool down, int x, int y) {
  if (t.done) return TrackStep::Done;
  PopupLayout layout = TrackPopupLayout(t);
  if (layout.frame.Contains(x, y)) {
    // This moves the highlight to the pointer first, so that HotItem below gives the item under it
    // and not one highlighted earlier by a key.
    TrackMouseMove(t, x, y);
    const HMENU__::Item* item = HotItem(t);
    if (!down && item && ItemChoosable(*item)) return Leave(t, item->id);
    return TrackStep::Stay;
  }
  if (!down) return TrackStep::Stay;  // the release of the press that opened the menu, or a drag
  int entry = HitBar(t.bar, x, y);
  if (entry >= 0 && entry != t.open) return Open(t, entry, false);
  return Leave(t, 0);
}

TrackStep TrackKey(MenuTrack& t, int vk) {
  if (t.done) return TrackStep::Done;
  int entries = ItemCount(t.bar);
  switch (vk) {
    case VK_ESCAPE:
      return Leave(t, 0);
    case VK_UP:
    case VK_DOWN: {
      int row = NextSelectable(TrackPopup(t), t.hot, vk == VK_DOWN ? 1 : -1);
      // When no row can be highlighted, hot keeps its value.
      if (row >= 0) t.hot = row;
      return TrackStep::Stay;
    }
    case VK_LEFT:
    case VK_RIGHT:
      // A single entry has no neighbour to open, and an empty bar would make the remainder below
      // divide by zero.
      if (entries < 2) return TrackStep::Stay;
      // Wraps at both ends: with three entries, Left from 0 opens 2 and Right from 2 opens 0.
      return Open(t, ((t.open + (vk == VK_RIGHT ? 1 : -1)) % entries + entries) % entries, true);
    case VK_RETURN: {
      const HMENU__::Item* item = HotItem(t);
      if (item && ItemChoosable(*item)) return Leave(t, item->id);
      return TrackStep::Stay;
    }
    default:
      return TrackStep::Stay;
  }
}

}  // namespace plat
