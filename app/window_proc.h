#pragma once

#include <stdint.h>

#include "platform/win32.h"

// One entry per virtual-key code: 1 while the key is down, 0 once released.
using KeyStateTable = int32_t[256];

extern KeyStateTable g_keyDown;
extern PIXELFORMATDESCRIPTOR g_pixelFormat;
extern HDC g_deviceContext;
extern HGLRC g_renderContext;

// The program window's procedure: it owns the rendering context (set up on
// WM_CREATE, released on WM_CLOSE or WM_DESTROY), passes size changes to
// the scene and keeps g_keyDown.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
