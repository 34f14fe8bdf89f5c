// Window classes and windows: wincore's, with the canvas standing for the
// one window and the document's title for its title.
#include "platform/wincore/wincore.h"
#include "platform/web/host.h"
#include "platform/web/page.h"

using namespace weblayer;

namespace {

// Any non-null handle will do: the program only stores it in its class.
int g_arrowCursor;

constexpr UINT kClassStyles = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
constexpr DWORD kWindowStyles = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
  if (wndClass) {
    // The canvas is the window's own device context, so CS_OWNDC is always
    // met; redraw styles need nothing since the program repaints with GL.
    if (wndClass->style & ~kClassStyles) wincore::Unsupported("RegisterClassA", "class style");
    if (wndClass->cbClsExtra || wndClass->cbWndExtra)
      wincore::Unsupported("RegisterClassA", "extra class or window bytes");
    if (wndClass->hIcon || wndClass->hbrBackground || wndClass->lpszMenuName)
      wincore::Unsupported("RegisterClassA", "icon, background brush or menu");
  }
  return wincore::RegisterClass(wndClass);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  if (instance || cursorName != IDC_ARROW)
    wincore::Unsupported("LoadCursorA", "cursor other than the system's IDC_ARROW");
  return reinterpret_cast<HCURSOR>(&g_arrowCursor);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                            DWORD style, int x, int y, int width, int height,
                            HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param) {
  if (exStyle) wincore::Unsupported("CreateWindowExA", "extended style");
  if (!(style & WS_POPUP) || (style & ~kWindowStyles))
    wincore::Unsupported("CreateWindowExA", "style other than a hidden WS_POPUP");
  if (parent || menu) wincore::Unsupported("CreateWindowExA", "parent window or menu");
  if (param) wincore::Unsupported("CreateWindowExA", "creation parameter");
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
  if (showCommand != SW_SHOW && showCommand != SW_SHOWNORMAL &&
      showCommand != SW_SHOWDEFAULT && showCommand != SW_HIDE)
    wincore::Unsupported("ShowWindow", "show command");
  const wincore::Window* w = wincore::Find(window);
  if (!w) return FALSE;
  const bool show = showCommand != SW_HIDE;
  if (HostFor(window)) page::SetCanvas(w->width, w->height, show);
  const bool becomesVisible = show && !w->visible;
  // Activation gives the window the focus before WM_SETFOCUS reaches it.
  if (becomesVisible) SetFocusWindow(window);
  BOOL wasVisible = wincore::Show(window, showCommand);
  if (!show && FocusWindow() == window) SetFocusWindow(nullptr);
  return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND window) {
  // No update region is kept: the program draws every frame from its loop.
  return wincore::Find(window) ? TRUE : FALSE;
}

HWND WINAPI SetFocus(HWND window) {
  if (window && !wincore::Find(window)) return nullptr;
  HWND previous = SetFocusWindow(window);
  if (previous != window) {
    if (previous) wincore::Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) wincore::Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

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

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  return wincore::GetClientRect(window, rect) ? TRUE : FALSE;
}

}  // extern "C"
