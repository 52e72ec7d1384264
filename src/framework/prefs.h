// The registry access of the game: the preference blocks (binary values of
// the version key, one record each, read and written whole) and the
// installation path value of the product key. Every call opens its key anew
// and closes it before returning; no key is ever created.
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

// Opens the version key with full access; 0 when it cannot be opened.
HKEY gpr_get_prefkey(void);

// Reads the binary value `name` of the version key into `data` (at most
// `length` bytes) and returns the number of bytes stored; 0 when the key
// cannot be opened, the value is missing, longer than `length` or not
// REG_BINARY. With `data` NULL nothing is copied and the stored length is
// returned (0 when missing or not binary).
int GPR_GetPreferencesBlock(const char* name, void* data, int length);

// Reads the block `name` only when it is exactly `length` bytes long: 1 and
// `data` filled, else 0 and `data` untouched (a block of another length
// counts as missing).
int GPR_GetExactPreferencesBlock(const char* name, void* data, int length);

// Writes `length` bytes of `data` as the binary value `name`; 1 on success,
// 0 when the key cannot be opened or the write fails.
int GPR_SavePreferencesBlock(const char* name, const void* data, int length);

// The stored length of a binary block; 0 when missing.
int GPR_LenOfPreferencesBlock(const char* name);
