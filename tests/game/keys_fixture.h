// The keyboard as the game's last scan saw it, set directly by the game
// suites: keys newly down, or none.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "engine/scan.h"

namespace gametest {

// No key down, now or at the scan before.
inline void NoKeys() {
  std::fill(THE_KEYBOARD.current, THE_KEYBOARD.current + 256, BYTE(0));
  std::fill(THE_KEYBOARD.previous, THE_KEYBOARD.previous + 256, BYTE(0));
  THE_KEYBOARD.held = THE_KEYBOARD.pressed = 0;
}

// These keys newly down (and no others).
inline void Keys(std::initializer_list<int> down) {
  NoKeys();
  for (int vk : down) {
    THE_KEYBOARD.current[vk] = 0x80;
    THE_KEYBOARD.held = BYTE(std::max<int>(THE_KEYBOARD.held, vk));
    THE_KEYBOARD.pressed = THE_KEYBOARD.held;
  }
}

}  // namespace gametest
