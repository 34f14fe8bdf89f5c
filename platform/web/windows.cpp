// Window classes and windows: wincore's, with the canvas standing for the
// one window and the document's title for its title.
#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"
#include "platform/web/host.h"
#include "platform/web/page.h"

using namespace weblayer;

extern "C" {

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                            DWORD style, int x, int y, int width, int height,
                            HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param) {
  wincore::CheckWindow(exStyle, style, parent, menu, param);
  // The page has one canvas; it sits at the page's top left.
  if (x != 0 || y != 0) wincore::Unsupported("CreateWindowExA", "position other than 0, 0");
  if (width <= 0 || height <= 0) wincore::Unsupported("CreateWindowExA", "size");
  if (wincore::FirstWindow()) wincore::Unsupported("CreateWindowExA", "second window");

  // The window has its size and title before WM_CREATE reaches it, as on
  // Windows; a creation that fails takes them back.
  page::SetCanvas(width, height, false);
  page::SetTitle(windowName ? windowName : "");
  HWND window = wincore::CreateWindowEx(exStyle, className, windowName, style, x, y, width,
                                        height, instance);
  if (!window) {
    SweepDestroyedWindow();
    page::SetTitle("");
  }
  return window;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  wincore::CheckShowCommand(showCommand);
  const wincore::Window* w = wincore::Find(window);
  if (!w) return FALSE;
  const bool show = showCommand != SW_HIDE;
  if (HostFor(window)) page::SetCanvas(w->width, w->height, show);
  return wincore::Show(window, showCommand);
}

HWND WINAPI SetFocus(HWND window) { return wincore::SetFocus(window); }

HDC WINAPI GetDC(HWND window) {
  if (!window) wincore::Unsupported("GetDC", "screen device context");
  if (!HostFor(window) && wincore::Find(window)) AttachCanvas(window);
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
