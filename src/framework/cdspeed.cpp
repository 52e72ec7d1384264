// The disc speed test (cdspeed.h).
#include "framework/cdspeed.h"

#include <cstdio>

#include "engine/filesys.h"

namespace {

BOOL ReadWhole(HANDLE file, void* buffer, DWORD toRead, DWORD* bytesRead) {
  return ReadFile(file, buffer, toRead, bytesRead, nullptr);
}

}  // namespace

void DataDrivePath(const char* path, char* out) {
  // The copy comes first, since it would overwrite the drive letter; paths over 127 characters are
  // cut.
  std::snprintf(out, kDataPathSize, "%s", path);
  out[0] = _drive;
}

BOOL (*CDSpeedRead)(HANDLE file, void* buffer, DWORD toRead, DWORD* bytesRead) = ReadWhole;

int CDSpeed(void) {
  char path[kDataPathSize];
  DataDrivePath(kProbeMoviePath, path);
  // Opened for reading only: the disc is read-only media.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kCDSpeedReadBytes);
  void* block = memory != nullptr ? GlobalLock(memory) : nullptr;
  // Both stay 0 if the allocation or lock fails, so the result is 0 / 1 = 0.
  DWORD got = 0;
  DWORD elapsed = 0;
  if (block != nullptr) {
    DWORD t0 = GetTickCount();
    // A failed read counts as no bytes, whatever count it left.
    if (!CDSpeedRead(file, block, kCDSpeedReadBytes, &got)) got = 0;
    DWORD t1 = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps to 0 mid-read.
    elapsed = t1 - t0;
    GlobalUnlock(memory);
  }
  if (memory != nullptr) GlobalFree(memory);
  CloseHandle(file);
  if (elapsed == 0) elapsed = 1;
  // Division truncates: 1,000,000 bytes in 2222 ms rate 450 and pass, in 2223 ms 449 and fail.
  return int(got / elapsed);
}
