// Message boxes and window centring. A box may be raised in the middle of a
// frame while the display holds the draw surface locked: the surface is
// unlocked while the box is shown and locked again before the frame goes on.
#include "engine/winutils.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

LPDIRECTDRAWSURFACE (*pBoxDrawSurface)(void) = nullptr;

namespace {

char buf[4096];          // the text of the box being shown
HRESULT ddval = 0;       // result of the last unlock; 0: relock
DDSURFACEDESC ddsd;      // the relock's description

LPDIRECTDRAWSURFACE DrawSurface() { return pBoxDrawSurface != nullptr ? pBoxDrawSurface() : nullptr; }

int ShowBox(HWND hwnd, const char* caption, UINT type, const char* format, va_list args) {
  std::vsnprintf(buf, sizeof buf, format, args);
  if (LPDIRECTDRAWSURFACE s = DrawSurface()) ddval = s->Unlock(nullptr);
  int result = MessageBox(hwnd, buf, caption, type);
  ReLockSurfaces();
  return result;
}

}  // namespace

int ErrorBox(HWND hwnd, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = ShowBox(hwnd, "Error", MB_ICONHAND | MB_OK, format, args);
  va_end(args);
  return result;
}

int WarningBox(HWND hwnd, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = ShowBox(hwnd, "Warning", MB_ICONASTERISK | MB_OK, format, args);
  va_end(args);
  return result;
}

BOOL ConfirmBox(HWND hwnd, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = ShowBox(hwnd, "Confirm!", MB_ICONQUESTION | MB_YESNO, format, args);
  va_end(args);
  return result == IDYES ? TRUE : FALSE;
}

void UnLockSurfaces(void) {
  if (LPDIRECTDRAWSURFACE s = DrawSurface()) ddval = s->Unlock(nullptr);
}

void ReLockSurfaces(void) {
  LPDIRECTDRAWSURFACE s = DrawSurface();
  if (s == nullptr || ddval != 0) return;
  std::memset(&ddsd, 0, sizeof ddsd);
  ddsd.dwSize = kDDSurfaceDescSize;
  s->Lock(nullptr, &ddsd, DDLOCK_WAIT, nullptr);  // a failure goes unnoticed
}

void CentreWindow(HWND hwnd, HWND parent) {
  RECT window{};
  if (!GetWindowRect(hwnd, &window)) return;
  int width = int16_t(window.right - window.left);
  int height = int16_t(window.bottom - window.top);
  int x, y;
  if (parent != nullptr) {
    RECT client;
    GetClientRect(parent, &client);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    x = origin.x + (client.right - client.left - width) / 2;
    y = origin.y + (client.bottom - client.top - height) / 2;
  } else {
    x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}
