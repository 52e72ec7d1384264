// The multimedia face of the platform layer: periodic and one-shot timers over
// the layer's clock (see clock.h), and buffered file reading (mmio) over the
// Files face. (The joysticks are in input.h.)
#pragma once

#include "platform/win32.h"

using MMRESULT = UINT;
using LPTIMECALLBACK = void (*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};

// Starts a timer that calls `proc` after `delayMs`, once or every `delayMs`.
// Returns the timer's id, or 0 when it cannot be started. With the real clock
// the callback runs on the layer's timer thread; with the virtual clock on the
// thread that moves time.
MMRESULT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags);
// Stops a timer; once it returns, the callback is not running and will not run
// again (unless called from the callback itself).
MMRESULT timeKillEvent(UINT timerId);
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
MMRESULT timeBeginPeriod(UINT periodMs);
MMRESULT timeEndPeriod(UINT periodMs);
DWORD timeGetTime();

// ---------------------------------------------------- buffered file reading
// mmio over the Files face (files.h): a file opened for reading with a
// read buffer of its own. Read-only: any write or create flag fails the open.
struct HMMIO__;
using HMMIO = HMMIO__*;

constexpr DWORD MMIO_READ = 0x00000000u;
constexpr DWORD MMIO_WRITE = 0x00000001u;
constexpr DWORD MMIO_READWRITE = 0x00000002u;
constexpr DWORD MMIO_CREATE = 0x00001000u;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000u;
constexpr DWORD MMIO_DENYWRITE = 0x00000020u;
constexpr LONG MMIO_DEFAULTBUFFER = 8192;

constexpr MMRESULT MMIOERR_FILENOTFOUND = 257;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = 258;
constexpr MMRESULT MMIOERR_CANNOTOPEN = 259;
constexpr MMRESULT MMIOERR_INVALIDFILE = 288;

// The fields of the open's information block that are used: cchBuffer, the
// buffer size asked for with MMIO_ALLOCBUF (0: MMIO_DEFAULTBUFFER), and
// wErrorRet, the reason an open failed.
struct MMIOINFO {
  DWORD dwFlags;
  UINT wErrorRet;
  LONG cchBuffer;
  char* pchBuffer;
};

// Opens a drive path for reading; MMIO_ALLOCBUF gives it a buffer of
// info->cchBuffer bytes (a caller's own buffer, pchBuffer, is not supported),
// otherwise it is unbuffered. NULL on failure.
HMMIO mmioOpenA(const char* fileName, MMIOINFO* info, DWORD openFlags);
// Reads up to `count` bytes: the bytes read, 0 at the end of the file, -1 on
// failure.
LONG mmioRead(HMMIO file, char* buffer, LONG count);
// SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Replaces the read buffer by one of `size` bytes that the call allocates
// (size 0: unbuffered); `buffer` must be NULL. The read position is kept.
MMRESULT mmioSetBuffer(HMMIO file, char* buffer, LONG size, UINT flags);
// mmioSetBuffer and mmioClose return 0 on success.
MMRESULT mmioClose(HMMIO file, UINT flags);
