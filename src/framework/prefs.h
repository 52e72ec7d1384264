// The registry access of the game: the installation path value of the
// product key. (The preference blocks of the version key come with the game
// framework.)
#pragma once

#include "platform/registry.h"

// HKEY_LOCAL_MACHINE keys of the product and of its version.
constexpr const char* kProductKey = "SOFTWARE\\Velmora\\Quelfire";
constexpr const char* kVersionKey = "SOFTWARE\\Velmora\\Quelfire\\1.0";

// Opens the product key with full access; 0 when it cannot be opened.
HKEY get_regkey(void);

// Reads the value `name` of the product key into `buffer` (`size` bytes),
// whatever its type, and returns the number of bytes stored. The buffer
// always ends up terminated: a value shorter than the buffer gets a 0 after
// its bytes. 0 (and an empty buffer) when the key cannot be opened, the query
// fails (a missing value, or one longer than the buffer), or the value fills
// the whole buffer without a terminating 0.
int GetRegEntry(const char* name, char* buffer, int size);
