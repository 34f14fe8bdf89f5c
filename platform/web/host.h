// What the web layer keeps beside wincore's windows: the one window that
// the canvas stands for, its device context and pixel format, the focus
// and the display-mode request. Internal to platform/web.
#pragma once

#include "platform/win32.h"

namespace weblayer {

struct HostWindow {
  HWND window = nullptr;
  bool formatChosen = false;
  bool formatSet = false;
};

// The canvas's window: null until one is created, and after it is gone.
HostWindow* HostFor(HWND window);
HostWindow* HostForDc(HDC dc);
HDC DcFor(HostWindow& host);
// Binds the canvas to a new window; false when another window has it.
bool AttachCanvas(HWND window);
// Lets go of a window that wincore no longer has.
void SweepDestroyedWindow();

// Every way out of the run comes through here: full screen left, the GL
// context gone, no more events.
void Shutdown();
void RestoreDesktopMode();
void DeleteAllContexts();

}  // namespace weblayer
