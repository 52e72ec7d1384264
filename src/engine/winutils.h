// Message boxes captioned "Error", "Warning" and "Confirm!" (printf-style,
// releasing the draw surface while they are shown) and window centring.
#pragma once

#include "platform/win32.h"

int ErrorBox(HWND hwnd, const char* format, ...) __attribute__((format(printf, 2, 3)));
int WarningBox(HWND hwnd, const char* format, ...) __attribute__((format(printf, 2, 3)));
BOOL ConfirmBox(HWND hwnd, const char* format, ...) __attribute__((format(printf, 2, 3)));
void UnLockSurfaces(void);
void ReLockSurfaces(void);
void CentreWindow(HWND hwnd, HWND parent);
