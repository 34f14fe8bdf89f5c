// Window classes and windows: wincore's, plus an SDL window behind each.
#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"
#include "platform/sdl/host.h"

using namespace sdllayer;

extern "C" {

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                            DWORD style, int x, int y, int width, int height,
                            HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param) {
  wincore::CheckWindow(exStyle, style, parent, menu, param);
  // Without a display there is no window to make, and the program says so.
  if (!EnsureVideo()) return nullptr;
  HWND window = wincore::CreateWindowEx(exStyle, className, windowName, style, x, y,
                                        width, height, instance);
  // WM_CREATE may have made an SDL window for a window it then refused.
  if (!window) SweepDestroyedWindows();
  return window;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  wincore::CheckShowCommand(showCommand);
  HostWindow* host = HostFor(window);
  if (!host) return FALSE;
  const bool show = showCommand != SW_HIDE;
  if (show && !EnsureSdlWindow(host, false)) return FALSE;
  if (host->sdl) {
    if (show) {
      SDL_ShowWindow(host->sdl);
      SDL_RaiseWindow(host->sdl);
    } else {
      SDL_HideWindow(host->sdl);
    }
  }
  return wincore::Show(window, showCommand);
}

HWND WINAPI SetFocus(HWND window) {
  if (window && !wincore::Find(window)) return nullptr;
  HostWindow* host = HostFor(window);
  if (host && host->sdl) SDL_SetWindowInputFocus(host->sdl);
  return wincore::SetFocus(window);
}

HDC WINAPI GetDC(HWND window) {
  if (!window) wincore::Unsupported("GetDC", "screen device context");
  HostWindow* host = HostFor(window);
  return host ? DcFor(*host) : nullptr;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
  // A class device context stays the window's; releasing it is a no-op that
  // succeeds.
  HostWindow* host = HostForDc(dc);
  return host && host->window == window ? 1 : 0;
}

}  // extern "C"
