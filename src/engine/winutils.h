// Message boxes captioned "Error", "Warning" and "Confirm!" (printf-style,
// releasing the draw surface while they are shown) and window centring.
#pragma once

#include "platform/ddraw.h"
#include "platform/win32.h"

// The surface the display draws the current frame into (its lpDrawBuffer,
// null outside a frame). A box unlocks it while it is shown and locks it
// again afterwards. The display sets this hook when it opens; while it is
// null no box touches a surface.
extern LPDIRECTDRAWSURFACE (*pBoxDrawSurface)(void);

int ErrorBox(HWND hwnd, const char* format, ...) __attribute__((format(printf, 2, 3)));
int WarningBox(HWND hwnd, const char* format, ...) __attribute__((format(printf, 2, 3)));
BOOL ConfirmBox(HWND hwnd, const char* format, ...) __attribute__((format(printf, 2, 3)));
void UnLockSurfaces(void);
void ReLockSurfaces(void);
void CentreWindow(HWND hwnd, HWND parent);
