// The host-independent half of the Win32 layer: window classes, windows, the
// thread's message queue and dispatch, with Win32's semantics. The SDL2 layer
// and the tests' recording double both define the public Win32 functions on
// top of these, adding only what their host does (events, GL, display).
#pragma once

#include <string>

#include "platform/win32.h"

namespace wincore {

struct Window {
  std::string className;
  std::string title;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HINSTANCE instance = nullptr;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool visible = false;
  bool minimized = false;
};

// Fails (returns 0) for a null record, a null procedure or a name that is
// already registered.
ATOM RegisterClass(const WNDCLASSA* wndClass);

// Null for an unknown class. Otherwise the window is made hidden and, inside
// this call, receives WM_CREATE, then WM_SIZE with its client size and
// WM_MOVE, as Windows sends them. WM_CREATE returning -1 destroys it again
// and gives null.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                    DWORD style, int x, int y, int width, int height,
                    HINSTANCE instance);

// Null for a handle that is not a live window.
Window* Find(HWND window);
HWND FirstWindow();

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuit(int exitCode);

// True when a message (or the quit flag) is waiting. Takes it out when
// remove is true. The quit message is given only when nothing else waits.
bool Peek(MSG* msg, bool remove);
size_t PendingCount();

LRESULT Dispatch(const MSG* msg);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows or hides; becoming visible activates the window and gives it the
// focus, sending WM_SHOWWINDOW, WM_ACTIVATE and WM_SETFOCUS, in that order;
// hiding takes the focus away. Returns whether it was visible before.
BOOL Show(HWND window, int showCommand);

// The window that gets the keys, or null.
HWND Focus();

// Moves the focus: WM_KILLFOCUS to the window that loses it, then
// WM_SETFOCUS to the one that gains it, each naming the other. Returns the
// previous focus, or null (and changes nothing) for a window that is not
// live. A destroyed window loses the focus.
HWND SetFocus(HWND window);

// A size change from the host: stores it and sends WM_SIZE (0 × 0 and
// SIZE_MINIMIZED when minimised).
void Resize(HWND window, int width, int height, bool minimized);

bool GetClientRect(HWND window, RECT* rect);

// Forgets every class, window and message; tests start from here.
void Reset();

// Ends the process with a message when the program passes an argument the
// layer does not implement.
[[noreturn]] void Unsupported(const char* function, const char* what);

}  // namespace wincore
