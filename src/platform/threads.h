// The threads-and-events face of the platform layer: worker threads
// (CreateThread), events with manual or automatic reset, waits with a
// time-out, and the one CloseHandle for these handles and the file handles
// of files.h.
//
// Time. Threads made by CreateThread are real threads: they always wait in
// real time. Any other thread (the window thread) waits in real time under
// the real clock. Under the virtual clock such a wait moves virtual time on,
// but only while every real thread is itself blocked in a wait on an object
// that is not signalled (or has ended): until then it waits in real time
// for them, with virtual time standing still. Due timers run as time moves
// and may signal the object. A real thread that signals promptly is
// therefore seen at the same virtual moment on every run, which keeps a run
// repeatable. (A real thread that stays busy for more than a few seconds of
// real time is given up on for that wait.) A wait with INFINITE never moves
// virtual time.
#pragma once

#include "platform/files.h"  // HANDLE, CloseHandle
#include "platform/win32.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Starts a thread running `start(parameter)` at once. Security, stack size
// and thread id are not used; `creationFlags` must be 0. The handle is
// signalled once the thread's procedure has returned. NULL on failure.
HANDLE CreateThread(void* securityAttributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD creationFlags, DWORD* threadId);

// An event, signalled or not at first. A manual-reset event stays signalled
// until ResetEvent; an automatic one releases one wait and is then clear
// again. Names are not supported (a name makes it fail). NULL on failure.
HANDLE CreateEventA(void* securityAttributes, BOOL manualReset, BOOL initialState, const char* name);
inline HANDLE CreateEvent(void* securityAttributes, BOOL manualReset, BOOL initialState, const char* name) {
  return CreateEventA(securityAttributes, manualReset, initialState, name);
}
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Waits until the event or thread is signalled (WAIT_OBJECT_0) or `ms`
// milliseconds have passed (WAIT_TIMEOUT); WAIT_FAILED for a handle that is
// neither. An automatic event is cleared by the wait it releases.
DWORD WaitForSingleObject(HANDLE object, DWORD ms);

// CloseHandle (declared in files.h) closes events and threads too. Closing a
// thread's handle does not stop the thread.
