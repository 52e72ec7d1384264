// The state log (QUELFIRE_STATELOG): lines the program writes about the state
// it has reached, each stamped with the clock's milliseconds, so that a
// headless run can be checked by what it did as well as by what it showed.
#pragma once

#include <string>

namespace plat {

// Appends "<ms> <line>\n" to the state log, `ms` the clock's time now; does
// nothing when no log was asked for. A failed write stops the log and ends
// the run with status 1 through the program's message loop.
void StateLog(const char* line);

// Start and Stop (platform.cpp): opens the log at `path` (empty: none),
// false with a message when it cannot be made; closes it.
bool StateLogOpen(const std::string& path);
void StateLogClose();

}  // namespace plat
