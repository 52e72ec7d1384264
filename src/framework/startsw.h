// Start switch reading: on the PC each player's start switch is that
// player's fire control on the controller the options choose for it.
#pragma once

#include <cstdint>

// Bits of the switch word.
constexpr uint32_t START_SWITCH_LEFT = 1u << 24;  // player 0
constexpr uint32_t START_SWITCH_RIGHT = 1u << 8;  // player 1

// Both switches: START_SWITCH_LEFT while player 0's fire control is down,
// START_SWITCH_RIGHT while player 1's is; keys and joysticks as the last scan
// saw them, the mouse buttons as they are now. `mask` is not used.
uint32_t ctl_read_sw(uint32_t mask);
