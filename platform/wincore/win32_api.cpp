// The Win32 functions whose whole work is wincore's, asking nothing of the
// host.
#include "platform/wincore/call_trace.h"
#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"

namespace {

// Any non-null handle will do: the program only stores it in its class.
int g_arrowCursor;

}  // namespace

using namespace wincore;

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
  return Traced("RegisterClassA", {Arg(wndClass)}, [&]() -> ATOM {
    CheckClass(wndClass);
    return RegisterClass(wndClass);
  });
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  return Traced("LoadCursorA", {Arg(instance), Arg(cursorName)}, [&]() -> HCURSOR {
    CheckCursor(instance, cursorName);
    return reinterpret_cast<HCURSOR>(&g_arrowCursor);
  });
}

BOOL WINAPI UpdateWindow(HWND window) {
  return Traced("UpdateWindow", {Arg(window)}, [&]() -> BOOL {
    // No update region is kept: the program draws every frame from its loop.
    return Find(window) ? TRUE : FALSE;
  });
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  return Traced("GetClientRect", {Arg(window), Arg(rect)}, [&]() -> BOOL {
    return wincore::GetClientRect(window, rect) ? TRUE : FALSE;
  });
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  return Traced("TranslateMessage", {Arg(msg)}, [&]() -> BOOL {
    // No WM_CHAR is made: the program reads key codes only. Windows answers
    // non-zero for every key message, translated or not.
    if (!msg) return FALSE;
    switch (msg->message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
        return TRUE;
      default:
        return FALSE;
    }
  });
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  return Traced("DispatchMessageA", {Arg(msg)}, [&] { return Dispatch(msg); });
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Traced("SendMessageA", {Arg(window), Arg(message), Arg(wParam), Arg(lParam)},
                [&] { return Send(window, message, wParam, lParam); });
}

void WINAPI PostQuitMessage(int exitCode) {
  Traced("PostQuitMessage", {Arg(exitCode)}, [&] { PostQuit(exitCode); });
}

}  // extern "C"
