// The host a layer test program runs over, and what its user and system
// can do, each delivered as that host's own events are. One definition per
// host (null_host_under_test.cpp, sdl_host_under_test.cpp).
#pragma once

#include "key_cases.h"
#include "platform/win32.h"
#include "platform/wincore/host.h"

namespace layertest {

// wincore and the host start over, as in a fresh process.
void RestartHost();

// A key going down or up while the window has the focus, as the host's
// keyboard events carry it.
void TypeKey(HWND window, const KeyCase& key, bool down, bool repeat = false);

// The window manager or the system, reported when the program next looks.
void CloseFromOutside(HWND window);
void ResizeFromOutside(HWND window, int width, int height);
void MinimizeFromOutside(HWND window);
// Restored at the size it had before it was minimised.
void RestoreFromOutside(HWND window);
// The session asks the program to end (a logout, say).
void QuitFromOutside();
// A close that arrives only once the program waits for a message, after
// the host has returned from waiting with nothing where it may.
void CloseWhileTheProgramWaits(HWND window);

// The host shows the window's surface, borderless, with the title.
void ExpectShownSurface(HWND window, const char* title);
// What stands behind a shown window on the host, as the host's system
// names it, and whether that is still there once the window has gone.
using SurfaceMark = uintptr_t;
SurfaceMark MarkSurface(HWND window);
bool SurfaceLive(SurfaceMark mark);

}  // namespace layertest
