// The resources a program carries (its menus), as the layer's LoadMenu reads
// them. An instance handle given to WinMain points at the program's
// ResourceModule, as a module handle names the module whose resources load.
#pragma once

#include "platform/win32.h"

namespace plat {

struct MenuItemResource {
  const char* text;  // "&" marks the mnemonic, "\b" right-aligns the rest
  UINT id;           // command number; 0 for a separator
  UINT flags;        // MF_SEPARATOR, MF_GRAYED, MF_CHECKED
};
struct PopupResource {
  const char* text;
  const MenuItemResource* items;
  int count;
};
struct MenuResource {
  const char* name;
  const PopupResource* popups;
  int count;
};
struct ResourceModule {
  const MenuResource* menus;
  int menuCount;
};

inline HINSTANCE InstanceOf(const ResourceModule* module) {
  return reinterpret_cast<HINSTANCE>(const_cast<ResourceModule*>(module));
}

}  // namespace plat
