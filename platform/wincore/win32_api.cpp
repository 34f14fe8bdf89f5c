// The Win32 functions whose whole work is wincore's, the same in every layer
// of ours over a host. (The tests' doubles define their own, to record them.)
#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"

namespace {

// Any non-null handle will do: the program only stores it in its class.
int g_arrowCursor;

}  // namespace

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
  wincore::CheckClass(wndClass);
  return wincore::RegisterClass(wndClass);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  wincore::CheckCursor(instance, cursorName);
  return reinterpret_cast<HCURSOR>(&g_arrowCursor);
}

BOOL WINAPI UpdateWindow(HWND window) {
  // No update region is kept: the program draws every frame from its loop.
  return wincore::Find(window) ? TRUE : FALSE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  return wincore::GetClientRect(window, rect) ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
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
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) { return wincore::Dispatch(msg); }

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return wincore::Send(window, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode) { wincore::PostQuit(exitCode); }

}  // extern "C"
