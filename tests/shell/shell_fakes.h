// Recording stand-ins for what the shell calls in the display, the movie
// player and the game, so shell tests see the calls and choose the answers.
#pragma once

#include <string>
#include <vector>

#include "engine/task.h"
#include "platform/ddraw.h"

namespace fakes {

// Every call to a stand-in, in order ("DDRestoreSurfaces", "DDSetMode 1 640 480 16",
// "NMPPause 1", "GameMenuCallback 101", "PrepareViewports", ...).
extern std::vector<std::string> calls;
extern bool restoreResult;       // DDRestoreSurfaces
extern bool moviePlaying;        // NMPIsMoviePlaying
extern bool moviePaused;         // NMPIsPaused; NMPPause sets it
extern int menuCallbackResult;   // GameMenuCallback
// The root task's procedure answer to IMSG_CREATE, and what it saw.
extern int mainTaskCreateResult;
extern int mainTaskCreates;
extern uint32_t mainTaskCreatedAtTick;  // RealTimerTickOver at creation
extern uint32_t mainTaskCreatedAtMs;    // GetTickCount() at creation

// The task type of a task that records the timer, tick and input messages
// it receives in `calls`.
constexpr int kRecorderTaskType = 1;

// A surface whose IsLost answer is chosen; a DirectDraw object counting flips.
struct FakeSurface : IDirectDrawSurface {
  HRESULT lost = DD_OK;
  DWORD caps = 0;
  int blits = 0;
  DWORD AddRef() override { return 1; }
  DWORD Release() override { return 0; }
  HRESULT IsLost() override { return lost; }
  HRESULT Restore() override { return DD_OK; }
  HRESULT GetCaps(DDSCAPS* c) override {
    c->dwCaps = caps;
    return DD_OK;
  }
  HRESULT Blt(RECT*, IDirectDrawSurface*, RECT*, DWORD, DDBLTFX*) override {
    blits++;
    return DD_OK;
  }
  HRESULT Lock(RECT*, DDSURFACEDESC*, DWORD, void*) override { return DD_OK; }
  HRESULT Unlock(void*) override { return DD_OK; }
};
struct FakeDirectDraw : IDirectDraw {
  int flips = 0;
  DWORD AddRef() override { return 1; }
  DWORD Release() override { return 0; }
  HRESULT FlipToGDISurface() override {
    flips++;
    return DD_OK;
  }
};

void Reset();

}  // namespace fakes
