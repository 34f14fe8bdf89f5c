// wincore: the Win32 and WGL functions of platform/win32.h, defined once
// for every host of ours with Windows' semantics (windows, classes, the
// thread's queue and dispatch, the focus, device contexts, WGL handles),
// over the host beneath (host.h). This header is its inside: for the
// functions' own files, and for a program that looks at the layer's
// records (its windows, its display log) from within.
#pragma once

#include <string>

#include "platform/win32.h"
#include "platform/wincore/host.h"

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
  bool destroying = false;  // WM_DESTROY is on its way
  // What stands behind the window on the host, and its one device context
  // (every class here is CS_OWNDC).
  host::Surface* surface = nullptr;
  HDC dc = nullptr;
  // ChoosePixelFormat's answer, kept for SetPixelFormat (format 1).
  bool formatChosen = false;
  bool formatSet = false;
  host::PixelFormat format{};
};

// Fails (returns 0) for a null record, a null procedure or a name that is
// already registered.
ATOM RegisterClass(const WNDCLASSA* wndClass);
bool ClassRegistered(LPCSTR className);

// Null for an unknown class. Otherwise the window is made hidden and, inside
// this call, receives WM_CREATE, then WM_SIZE with its client size and
// WM_MOVE, as Windows sends them. WM_CREATE returning -1 destroys it again
// and gives null, and so does a window destroyed inside WM_CREATE.
// The surface, when given, is the window's before WM_CREATE reaches it, and
// the window's record owns it from then: host::DestroySurface is called
// for it once, when the record goes (or here, when no window is made).
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                    DWORD style, int x, int y, int width, int height,
                    HINSTANCE instance, host::Surface* surface = nullptr);

// Null for a handle that is not a live window.
Window* Find(HWND window);
Window* FindByDc(HDC dc);
// The first of the live windows in the order they were made, or null.
HWND FirstWindow();
// The live window a surface stands behind, or null.
HWND WindowOf(const host::Surface* surface);

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuit(int exitCode);

// True when a message (or the quit flag) is waiting. Takes it out when
// remove is true. The quit message is given only when nothing else waits.
bool Peek(MSG* msg, bool remove);
size_t PendingCount();

LRESULT Dispatch(const MSG* msg);
// The default handling. Its WM_CLOSE destroys the window as DestroyWindow
// does: WM_KILLFOCUS if it has the focus, WM_DESTROY, then the record, its
// surface and every message still posted to it go. A window destroyed
// already is left alone.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows or hides; becoming visible activates the window and gives it the
// focus, sending WM_SHOWWINDOW, WM_ACTIVATE and WM_SETFOCUS, in that order;
// hiding the focus window deactivates it and takes the focus away
// (WM_SHOWWINDOW, WM_ACTIVATE with WA_INACTIVE, WM_KILLFOCUS). Returns
// whether it was visible before.
BOOL Show(HWND window, int showCommand);

// The window that gets the keys, or null.
HWND Focus();

// Moves the focus: WM_KILLFOCUS to the window that loses it, then
// WM_SETFOCUS to the one that gains it, each naming the other. Returns the
// previous focus, or null (and changes nothing) for a window that is not
// live. A destroyed window loses the focus, with WM_KILLFOCUS.
HWND SetFocus(HWND window);

// A size change from the host: stores it and sends WM_SIZE (0 × 0 and
// SIZE_MINIMIZED when minimised).
void Resize(HWND window, int width, int height, bool minimized);

bool GetClientRect(HWND window, RECT* rect);

// Forgets every class, window and message, asking nothing of the host
// (Restart's last step).
void Reset();

// Ends the process with a message when the program passes an argument the
// layer does not implement.
[[noreturn]] void Unsupported(const char* function, const char* what);

// Display-mode changes since the process started. One return to the
// desktop mode undoes any number of switches before it, so a run that
// cleaned up after itself ends with active false (and undone >= 1 when made
// is not 0). A program can read it from an atexit handler registered
// before WinMain runs: that handler runs after wincore's own restore.
struct DisplayModeLog {
  int asked = 0;        // ChangeDisplaySettingsA calls with a record
  int made = 0;         // of those, the ones that switched the display
  int undone = 0;       // returns from a switched display to the desktop mode
  bool active = false;  // the display is switched now
};
const DisplayModeLog& DisplayModes();

// The rendering context that wglMakeCurrent made current, or null.
HGLRC CurrentContext();

// Calls WinMain as Windows' start-up code does: the module handle, no
// previous instance, the command line behind the program's name (argv[1..]
// joined by blanks) and SW_SHOWDEFAULT. Returns WinMain's result.
int RunWinMain(int argc, char** argv);

// Gives back everything the host holds (display, contexts, surfaces, the
// host itself) and forgets every class, window, message and context, so
// that what follows starts as a fresh process would. The log is kept.
void Restart();

}  // namespace wincore
