// The multimedia face of the platform layer: periodic and one-shot timers over
// the layer's clock (see clock.h). Joysticks and buffered file reading join
// this header as the program needs them.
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
