// Disc file access: the data drive chosen at start-up, whose letter the data
// paths ("E:\QUELFIRE\...") take in place of their first character, and the
// one data file read at a time, front to back, through a 16 KiB buffer.
#pragma once

#include <cstdint>

#include "platform/win32.h"

constexpr int kReadBufferSize = 16384;

// The game window (boxes of a failed open are owned by it) and the program's
// instance (whose file names the fallback drive); defined by the shell.
extern HWND hwndApp;
extern HINSTANCE hInstApp;
// The status the program ends with, posted with WM_DESTROY's quit message:
// 0, 1 when a data file could not be opened, or what the game's exit request
// carried. Defined by the shell.
extern int nAppExitCode;

extern uint16_t _CDMode;  // 1 once CDInit has run; else the file calls do nothing
extern char _drive;       // the data drive letter, for other modules' paths
extern char drive;        // the same, used by CDOpen
extern int32_t disk_file;  // the open data file, -1 when none
extern uint8_t freadbuf[kReadBufferSize];
extern int16_t bufptr;  // next unread byte of freadbuf, -1 when it is empty

// Tries the CD-ROM drives A: to Z: in order and takes the first whose root
// holds `probe` (relative to the root), or the first of all when `probe` is
// NULL; copies its root ("X:\") to `out` (4 bytes). FALSE when none does.
BOOL NimmsGetCDPath(char* out, const char* probe);
// Chooses the data drive: the CD-ROM drive holding the probe movie, else the
// drive of the program's file.
void CDInit(void);
// Opens a data file, the path's first character replaced by the data drive.
// A file that cannot be opened (or a path too long) is reported in a box,
// the game window is destroyed and FALSE returned.
BOOL CDOpen(const char* path);
// Copies the next n bytes of the open file to dest; returns the number of
// bytes not delivered (0 when all were; n before CDInit).
int32_t CDRead(void* dest, int32_t n);
void CDClose(void);
// The length of the open file; the file position goes back to its start
// while the buffer is left as it is, so call it only before reading.
long CDFileSize(void);
