// The registry access of the game (prefs.h). Every call opens its key anew
// and closes it before returning; no key is ever created.
#include "framework/prefs.h"

HKEY get_regkey(void) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

int GetRegEntry(const char* name, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  HKEY key = get_regkey();
  if (key == nullptr) return 0;
  DWORD type = 0;
  DWORD length = DWORD(size);
  const LONG r = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || length > DWORD(size)) {
    buffer[0] = '\0';
    return 0;
  }
  if (length < DWORD(size)) {
    buffer[length] = '\0';
  } else if (buffer[size - 1] != '\0') {
    // No room left for the terminator: taken as a value too long.
    buffer[0] = '\0';
    return 0;
  }
  return int(length);
}
