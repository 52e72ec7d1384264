// The registry face of the platform layer: keys opened under
// HKEY_LOCAL_MACHINE, values queried and set, with the results the program
// compares.
//
// The store: each key is a folder under $XDG_CONFIG_HOME/quelfire/registry/
// (~/.config/quelfire/registry/ when the variable is unset or not absolute),
// HKEY_LOCAL_MACHINE being its folder "HKEY_LOCAL_MACHINE" and a key path's
// "\"-separated components the folders below it. Each value is a file in its
// key's folder holding the value's exact bytes, named after the value with its
// type as the suffix: "Options.bin" (REG_BINARY), "path.sz" (REG_SZ), ...
// A write goes to a temporary file that is flushed and renamed over the old
// value, so a crash leaves the old value or the new, never a torn one; the
// temporary file a killed write leaves behind is removed when its key is next
// opened. Writes hold an exclusive flock on the key's ".lock" file and reads
// a shared one, so that processes sharing the store never remove each
// other's values (a write of a new type removes the value's files of other
// types).
//
// Key and value names are matched exactly (case counts). Names that could
// lead out of the store are refused: empty components, "." and "..", "/" and
// control characters. Keys are never created through this face; the layer
// creates the program's two keys at start (plat::RegistryFirstStart).
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32.h"

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002u));

// Results.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;     // no such key or value
constexpr LONG ERROR_ACCESS_DENIED = 5;      // the handle lacks the access asked for
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;  // every handle is in use
constexpr LONG ERROR_INVALID_PARAMETER = 87;  // also a refused name
constexpr LONG ERROR_MORE_DATA = 234;        // the buffer is smaller than the value
constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;  // the store could not be read or written

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Opens the existing key `subKey` ("A\B\C"; NULL or "" the key itself) of
// `key` with the access `samDesired`; `*result` gets the new handle, or NULL
// on failure. `options` must be 0.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM samDesired, HKEY* result);
// Reads the value `valueName`. `*type` (when given) gets its type. With
// `data` NULL, `*cbData` (when given) gets its size. Otherwise `*cbData` is
// the buffer's size on entry and the value's size on return; a buffer too
// small gives ERROR_MORE_DATA and is left as it was. `reserved` must be NULL.
// A value file that cannot be opened or read, or is not a regular file, gives
// ERROR_REGISTRY_IO_FAILED (ERROR_FILE_NOT_FOUND only when there is none).
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* cbData);
// Replaces (or adds) the value `valueName`: `cbData` bytes of `data` of the
// type `type` (REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD or
// REG_MULTI_SZ). `reserved` must be 0. ERROR_REGISTRY_IO_FAILED when the key
// cannot be locked or the write or the rename fails (the old value is then
// still there), or when a file of the value's old type cannot be removed.
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData);
LONG RegCloseKey(HKEY key);

namespace plat {

// The store's folder: $XDG_CONFIG_HOME/quelfire/registry, or
// $HOME/.config/quelfire/registry; "" when neither can be found.
std::string RegistryFolder();

// Creates the keys "SOFTWARE\Velmora\Quelfire" and
// "SOFTWARE\Velmora\Quelfire\1.0" of HKEY_LOCAL_MACHINE when they are
// missing, as an installer would. False (with a message on standard error)
// when they cannot be made; the program then runs without stored values.
bool RegistryFirstStart();

// Failures of RegSetValueExA on request (tests). kCrashBeforeRename stops
// after the temporary file is written and flushed, leaving it behind as a
// crash would, and returns ERROR_REGISTRY_IO_FAILED.
enum RegistryFault { kRegistryNoFault, kRegistryFailWrite, kRegistryFailRename, kRegistryCrashBeforeRename };
void SetRegistryFault(RegistryFault fault);

}  // namespace plat
