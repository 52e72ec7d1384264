// Menus of the window core: menus built from the program's resources
// (LoadMenu), their items and check marks, and the modal menu loop with its
// bracket of WM_ENTERMENULOOP, WM_INITMENUPOPUP and WM_EXITMENULOOP.
//
// Every menu made here is listed while it lives, and a handle is used only
// after it is found in that list, so a destroyed or foreign handle is refused
// rather than followed.
#include <algorithm>
#include <strings.h>
#include <vector>

#include "platform/backend.h"
#include "platform/resources.h"

namespace plat {
namespace {

std::vector<HMENU> gMenus;

HMENU NewMenu() {
  HMENU m = new HMENU__;
  gMenus.push_back(m);
  return m;
}

void FreeMenu(HMENU m) {
  gMenus.erase(std::remove(gMenus.begin(), gMenus.end(), m), gMenus.end());
  for (HMENU other : gMenus) {  // no bar keeps pointing at it
    for (HMENU__::Item& item : other->items) {
      if (item.popup == m) item.popup = nullptr;
    }
  }
  std::vector<HMENU> popups;
  for (const HMENU__::Item& item : m->items) {
    if (item.popup && MenuIsLive(item.popup)) popups.push_back(item.popup);
  }
  delete m;
  for (HMENU p : popups) {
    if (MenuIsLive(p)) FreeMenu(p);
  }
}

// The item with command `id` in `menu` or its pop-ups, depth first.
HMENU__::Item* FindCommand(HMENU menu, UINT id, int depth = 0) {
  if (!MenuIsLive(menu) || depth > 8) return nullptr;
  for (HMENU__::Item& item : menu->items) {
    if (item.popup) {
      if (HMENU__::Item* found = FindCommand(item.popup, id, depth + 1)) return found;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

// The pop-ups that open, outermost first (with their positions), on the way
// to the item with command `id`.
bool PathTo(HMENU menu, UINT id, std::vector<std::pair<HMENU, int>>* path, int depth = 0) {
  if (!MenuIsLive(menu) || depth > 8) return false;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const HMENU__::Item& item = menu->items[i];
    if (item.popup) {
      path->push_back({item.popup, int(i)});
      if (PathTo(item.popup, id, path, depth + 1)) return true;
      path->pop_back();
    } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool MenuIsLive(HMENU menu) {
  return menu != nullptr && std::find(gMenus.begin(), gMenus.end(), menu) != gMenus.end();
}

void MenuCoreReset() {
  for (HMENU m : gMenus) delete m;
  gMenus.clear();
}

void MenuPopupOpening(HMENU popup, int index) {
  HWND w = MainWindow();
  if (w) SendMessage(w, WM_INITMENUPOPUP, WPARAM(popup), MAKELPARAM(index, FALSE));
}

void MenuLoop(HWND hwnd, int popup, POINT at) {
  if (!hwnd || hwnd != MainWindow()) return;
  SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
  if (hwnd != MainWindow()) return;
  // Read after WM_ENTERMENULOOP: the program attaches its menu there.
  HMENU bar = GetMenu(hwnd);
  UINT id = 0;
  if (bar && !bar->items.empty()) {
    int index = popup >= 0 ? popup : GetVideo().MenuPopupAt(bar, at.x, at.y);
    if (index < 0 || index >= int(bar->items.size())) index = 0;
    id = GetVideo().TrackMenu(bar, index);
  }
  if (hwnd != MainWindow()) return;
  SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
  if (id != 0 && hwnd == MainWindow()) PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(int(id), 0), 0);
}

void SysMenuCommand(UINT id) {
  HWND hwnd = MainWindow();
  if (!hwnd) return;
  SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
  if (hwnd != MainWindow()) return;
  std::vector<std::pair<HMENU, int>> path;
  if (PathTo(GetMenu(hwnd), id, &path)) {
    for (const auto& [popup, index] : path) {
      if (!MenuIsLive(popup) || hwnd != MainWindow()) break;
      MenuPopupOpening(popup, index);
    }
  }
  if (hwnd != MainWindow()) return;
  SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
  if (hwnd == MainWindow()) PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(int(id), 0), 0);
}

}  // namespace plat

using namespace plat;

HMENU LoadMenu(HINSTANCE instance, const char* name) {
  if (!instance || !name || reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr;
  const auto* module = reinterpret_cast<const ResourceModule*>(instance);
  if (!module->menus) return nullptr;
  for (int i = 0; i < module->menuCount; ++i) {
    const MenuResource& res = module->menus[i];
    if (!res.name || strcasecmp(res.name, name) != 0) continue;
    HMENU bar = NewMenu();
    for (int p = 0; p < res.count && res.popups; ++p) {
      const PopupResource& pr = res.popups[p];
      HMENU popup = NewMenu();
      for (int k = 0; k < pr.count && pr.items; ++k) {
        const MenuItemResource& ir = pr.items[k];
        HMENU__::Item item;
        item.text = ir.text ? ir.text : "";
        item.id = ir.id;
        item.flags = ir.flags & (MF_SEPARATOR | MF_GRAYED | MF_CHECKED);
        popup->items.push_back(item);
      }
      HMENU__::Item entry;
      entry.text = pr.text ? pr.text : "";
      entry.flags = MF_POPUP;
      entry.popup = popup;
      bar->items.push_back(entry);
    }
    return bar;
  }
  return nullptr;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  if (!MenuIsLive(menu)) return DWORD(-1);
  HMENU__::Item* found = nullptr;
  if (flags & MF_BYPOSITION) {
    if (item < menu->items.size()) found = &menu->items[item];
  } else {
    found = FindCommand(menu, item);
  }
  if (!found) return DWORD(-1);
  DWORD previous = (found->flags & MF_CHECKED) ? MF_CHECKED : MF_UNCHECKED;
  if (flags & MF_CHECKED) {
    found->flags |= MF_CHECKED;
  } else {
    found->flags &= ~MF_CHECKED;
  }
  return previous;
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (!MenuIsLive(menu) || position < 0 || position >= int(menu->items.size())) return nullptr;
  HMENU popup = menu->items[size_t(position)].popup;
  return MenuIsLive(popup) ? popup : nullptr;
}

int GetMenuItemCount(HMENU menu) { return MenuIsLive(menu) ? int(menu->items.size()) : -1; }

BOOL DestroyMenu(HMENU menu) {
  if (!MenuIsLive(menu)) return FALSE;
  FreeMenu(menu);
  // A menu destroyed while attached (itself or as a pop-up of the one
  // destroyed) leaves the window without one rather than with a stale one.
  HWND w = MainWindow();
  HMENU attached = GetMenu(w);
  if (attached && !MenuIsLive(attached)) SetMenu(w, nullptr);
  return TRUE;
}
