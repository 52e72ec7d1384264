// The registry access of the game (prefs.h). Every call opens its key anew
// and closes it before returning; no key is ever created.
#include "framework/prefs.h"

#include <cstring>
#include <vector>

namespace {

HKEY OpenKey(const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

}  // namespace

HKEY get_regkey(void) { return OpenKey(kProductKey); }

HKEY gpr_get_prefkey(void) { return OpenKey(kVersionKey); }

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

int GPR_GetPreferencesBlock(const char* name, void* data, int length) {
  if (name == nullptr || length < 0) return 0;
  HKEY key = gpr_get_prefkey();
  if (key == nullptr) return 0;
  DWORD type = REG_NONE;
  DWORD stored = 0;
  LONG r = RegQueryValueExA(key, name, nullptr, &type, nullptr, &stored);
  int result = 0;
  if (r == ERROR_SUCCESS && type == REG_BINARY) {
    if (data == nullptr) {
      result = int(stored);
    } else if (stored <= DWORD(length)) {
      // Read through a buffer of our own, so that the caller's record is
      // touched only by a binary value that fits.
      std::vector<BYTE> bytes(stored == 0 ? 1 : stored);
      DWORD got = stored;
      r = RegQueryValueExA(key, name, nullptr, &type, bytes.data(), &got);
      if (r == ERROR_SUCCESS && type == REG_BINARY && got <= DWORD(length)) {
        std::memcpy(data, bytes.data(), got);
        result = int(got);
      }
    }
  }
  RegCloseKey(key);
  return result;
}

int GPR_GetExactPreferencesBlock(const char* name, void* data, int length) {
  if (data == nullptr || length <= 0) return 0;
  std::vector<BYTE> bytes(static_cast<size_t>(length));
  if (GPR_GetPreferencesBlock(name, bytes.data(), length) != length) return 0;
  std::memcpy(data, bytes.data(), size_t(length));
  return 1;
}

int GPR_SavePreferencesBlock(const char* name, const void* data, int length) {
  if (name == nullptr || length < 0 || (data == nullptr && length > 0)) return 0;
  HKEY key = gpr_get_prefkey();
  if (key == nullptr) return 0;
  const LONG r = RegSetValueExA(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), DWORD(length));
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? 1 : 0;
}

int GPR_LenOfPreferencesBlock(const char* name) { return GPR_GetPreferencesBlock(name, nullptr, 0); }
