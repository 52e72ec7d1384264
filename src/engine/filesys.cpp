// Disc file access: drive discovery and the buffered sequential reader.
// The file is read from the drive only in whole 16 KiB steps, whatever sizes
// the caller asks for, so small header reads cost no drive access. The reader
// keeps how many bytes the last step really delivered: a read past the end of
// the file delivers what there is and reports the rest as not delivered.
#include "engine/filesys.h"

#include <cstdio>

#include "engine/tstring.h"
#include "engine/winutils.h"
#include "platform/files.h"

uint16_t _CDMode = 0;
char _drive = 0;
char drive = 0;
int32_t disk_file = -1;
uint8_t freadbuf[kReadBufferSize];
int16_t bufptr = -1;

namespace {

constexpr char kRootTemplate[16] = "A:\\";
constexpr char kProbe[] = "quelfire\\movies\\1m1s.nmm";
constexpr int kProbeBufferSize = 128;
constexpr int kPathBufferSize = 256;
constexpr int kModuleNameSize = 100;

int16_t bufcount = 0;  // bytes the last refill delivered into freadbuf

}  // namespace

BOOL NimmsGetCDPath(char* out, const char* probe) {
  char root[sizeof kRootTemplate];
  tmemcpy(root, kRootTemplate, sizeof root);
  // root + probe must fit the 128-byte buffer: a longer probe finds no drive.
  if (probe != nullptr && tstrlen(probe) > kProbeBufferSize - 1 - tstrlen(root)) return FALSE;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    root[0] = letter;
    if (GetDriveTypeA(root) != DRIVE_CDROM) continue;
    if (probe != nullptr) {
      char path[kProbeBufferSize];
      tsprintf(path, sizeof path, "%s%s", root, probe);
      FILE* file = drive_fopen(path, "rb");
      if (file == nullptr) continue;
      std::fclose(file);
    }
    tstrcpy(out, root);
    return TRUE;
  }
  return FALSE;
}

void CDInit(void) {
  char buffer[kProbeBufferSize] = {};
  if (!NimmsGetCDPath(buffer, kProbe)) GetModuleFileNameA(hInstApp, buffer, kModuleNameSize);
  _drive = buffer[0];
  drive = buffer[0];
  disk_file = -1;
  _CDMode = 1;
}

BOOL CDOpen(const char* path) {
  if (_CDMode != 1 || path == nullptr) return FALSE;
  // One file at a time: a file left open is closed, not leaked.
  if (disk_file != -1) CDClose();
  char buffer[kPathBufferSize];
  int length = tstrlen(path);
  bool fits = length < kPathBufferSize;
  if (fits) {
    tstrcpy(buffer, path);
    if (length > 0) buffer[0] = drive;
    disk_file = _open(buffer, _O_RDONLY | _O_BINARY);
  }
  if (!fits || disk_file == -1) {
    disk_file = -1;
    if (fits) {
      ErrorBox(hwndApp, "File not found - '%s'", buffer);
    } else {
      // Too long for the buffer: refused, shown with its letter replaced.
      ErrorBox(hwndApp, "File not found - '%c%s'", drive, path + 1);
    }
    // The program cannot go on without its data: it ends, and says so in
    // its exit status.
    nAppExitCode = 1;
    DestroyWindow(hwndApp);
    return FALSE;
  }
  bufptr = -1;
  bufcount = 0;
  return TRUE;
}

int32_t CDRead(void* dest, int32_t n) {
  if (_CDMode != 1) return n;
  auto* to = static_cast<uint8_t*>(dest);
  while (n > 0) {
    if (bufptr == -1) {
      int got = disk_file == -1 ? -1 : _read(disk_file, freadbuf, kReadBufferSize);
      if (got <= 0) return n;  // the end of the file (or a failed read)
      bufcount = int16_t(got);
      bufptr = 0;
    }
    if (bufptr >= bufcount) {
      bufptr = -1;
      continue;
    }
    int32_t k = n < bufcount - bufptr ? n : bufcount - bufptr;
    tmemcpy(to, freadbuf + bufptr, size_t(k));
    bufptr = int16_t(bufptr + k);
    to += k;
    n -= k;
  }
  return 0;
}

void CDClose(void) {
  if (_CDMode != 1) return;
  if (disk_file != -1) _close(disk_file);
  disk_file = -1;
}

long CDFileSize(void) {
  if (_CDMode != 1) return 0;
  long size = _lseek(disk_file, 0, SEEK_END);
  _lseek(disk_file, 0, SEEK_SET);
  return size;
}
