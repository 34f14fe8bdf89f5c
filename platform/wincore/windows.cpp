// Windows over the host's surfaces: each window gets its surface before
// WM_CREATE, and loses it when its record goes (wincore.cpp, Forget).
#include "platform/wincore/call_trace.h"
#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/teardown.h"
#include "platform/wincore/wincore.h"

using namespace wincore;

extern "C" {

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                            DWORD style, int x, int y, int width, int height,
                            HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param) {
  return Traced("CreateWindowExA",
                {Arg(exStyle), Arg(className), Arg(windowName), Arg(style), Arg(x), Arg(y),
                 Arg(width), Arg(height), Arg(parent), Arg(menu), Arg(instance), Arg(param)},
                [&]() -> HWND {
    CheckWindow(exStyle, style, parent, menu, param);
    if (width <= 0 || height <= 0) Unsupported("CreateWindowExA", "size");
    if (host::kLimits.surfaceAtOrigin && (x != 0 || y != 0))
      Unsupported("CreateWindowExA", "position other than 0, 0");
    if (host::kLimits.oneSurface && FirstWindow())
      Unsupported("CreateWindowExA", "second window");
    if (!ClassRegistered(className)) return nullptr;
    // Without a display there is no window to make, and the program says so.
    const host::SurfaceRequest request{windowName ? windowName : "", x, y, width, height,
                                       (style & WS_POPUP) != 0};
    host::Surface* surface = host::MakeSurface(request);
    if (!surface) return nullptr;
    TeardownAtExit();
    // The window owns the surface from here, and destroys it with itself
    // (WM_CREATE answering -1, or a default close inside it, included).
    return CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, instance,
                          surface);
  });
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  return Traced("ShowWindow", {Arg(window), Arg(showCommand)}, [&]() -> BOOL {
    CheckShowCommand(showCommand);
    Window* w = Find(window);
    if (!w) return FALSE;
    if (!host::ShowSurface(w->surface, showCommand != SW_HIDE)) return FALSE;
    return Show(window, showCommand);
  });
}

HWND WINAPI SetFocus(HWND window) {
  return Traced("SetFocus", {Arg(window)}, [&]() -> HWND {
    Window* w = Find(window);
    if (window && !w) return nullptr;
    if (w) host::FocusSurface(w->surface);
    return wincore::SetFocus(window);
  });
}

HDC WINAPI GetDC(HWND window) {
  return Traced("GetDC", {Arg(window)}, [&]() -> HDC {
    if (!window) Unsupported("GetDC", "screen device context");
    Window* w = Find(window);
    return w ? w->dc : nullptr;
  });
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
  return Traced("ReleaseDC", {Arg(window), Arg(dc)}, [&]() -> int {
    // A class device context stays the window's; releasing it is a no-op
    // that succeeds.
    Window* w = FindByDc(dc);
    return w && w == Find(window) ? 1 : 0;
  });
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Traced("DefWindowProcA", {Arg(window), Arg(message), Arg(wParam), Arg(lParam)},
                [&]() -> LRESULT {
    return DefWindowProc(window, message, wParam, lParam);
  });
}

}  // extern "C"
