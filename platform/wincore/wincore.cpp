/*
 * Keeps the windows, classes, waiting messages and focus in one static State and runs window
 * procedures synchronously. RegisterClass supplies the procedure that CreateWindowEx copies into
 * the window; Post and PostQuit leave what Peek hands out, and Dispatch passes it to Send, which
 * calls that procedure. A procedure may close its own window during a Send, so a Window pointer
 * from before one must not be used after it; look the handle up again with Find. The default close
 * ends in Forget, which also gives the surface back.
 */
#include "platform/wincore/wincore.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/wincore/message_ring.h"
#include "platform/wincore/teardown.h"

namespace wincore {
namespace {

struct ClassRecord {
  WNDCLASSA record;
  std::string name;
};

// Handles only grow, so the window map's order is the order of creation, which FirstWindow relies
// on. The unique_ptr keeps a Window's address fixed while others come and go.
struct State {
  std::map<std::string, ClassRecord> classes;
  std::map<HWND, std::unique_ptr<Window>> windows;
  MessageRing queue;
  bool quitPosted = false;
  int quitCode = 0;
  HWND focus = nullptr;
  uintptr_t nextHandle = 0x10000;
  ATOM nextAtom = 0xC000;
};

State& state() {
  static State s;
  return s;
}

// The one place a window record goes away. Its surface goes with it, once;
// so do the focus and the messages still waiting for it, as Windows'
// DestroyWindow removes them.
void Forget(HWND window) {
  auto found = state().windows.find(window);
  if (found == state().windows.end()) return;
  // Taken out of the map but kept alive to the end of the function, because the surface pointer is
  // still read from it.
  const std::unique_ptr<Window> record = std::move(found->second);
  state().windows.erase(found);
  if (state().focus == window) state().focus = nullptr;
  state().queue.RemoveFor(window);
  if (record->surface) host::DestroySurface(record->surface);
}

// The focus window loses the focus to none: WM_KILLFOCUS, naming no
// window that gains it.
void LoseFocus(HWND window) {
  if (state().focus != window) return;
  // Cleared before the message, so a procedure that asks Focus() gets null and a nested call sends
  // no second WM_KILLFOCUS.
  state().focus = nullptr;
  Send(window, WM_KILLFOCUS, 0, 0);
}

}  // namespace

[[noreturn]] void Unsupported(const char* function, const char* what) {
  std::fprintf(stderr, "win32 layer: %s: unsupported %s\n", function, what);
  std::fflush(stderr);
  std::abort();
}

bool ClassRegistered(LPCSTR className) {
  return className && state().classes.count(className) != 0;
}

ATOM RegisterClass(const WNDCLASSA* wndClass) {
  if (!wndClass || !wndClass->lpfnWndProc || !wndClass->lpszClassName) return 0;
  std::string name = wndClass->lpszClassName;
  auto& classes = state().classes;
  if (classes.count(name)) return 0;
  ClassRecord rec{*wndClass, name};
  rec.record.lpszClassName = nullptr;  // the caller's string may not outlive the call
  classes.emplace(name, rec);
  return state().nextAtom++;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                    DWORD style, int x, int y, int width, int height,
                    HINSTANCE instance, host::Surface* surface) {
  if (!className) return nullptr;
  auto found = state().classes.find(className);
  if (found == state().classes.end()) {
    if (surface) host::DestroySurface(surface);
    return nullptr;
  }

  auto window = std::make_unique<Window>();
  window->className = className;
  window->title = windowName ? windowName : "";
  window->proc = found->second.record.lpfnWndProc;
  window->style = style;
  window->exStyle = exStyle;
  window->instance = instance;
  window->x = x;
  window->y = y;
  window->width = width;
  window->height = height;
  window->visible = false;
  window->surface = surface;

  // The first window takes 0x10000 and its device context 0x10008; the next pair starts at
  // 0x10010, so the two kinds of handle do not collide.
  HWND handle = reinterpret_cast<HWND>(state().nextHandle);
  window->dc = reinterpret_cast<HDC>(state().nextHandle + 0x8);
  state().nextHandle += 0x10;
  // The record must be in the map before WM_CREATE, because Send drops messages for handles it
  // cannot find.
  state().windows.emplace(handle, std::move(window));

  if (Send(handle, WM_CREATE, 0, 0) == -1) {
    Forget(handle);
    return nullptr;
  }
  // WM_CREATE may have closed the window, and WM_SIZE may too, hence a fresh lookup after each.
  Window* w = Find(handle);
  if (!w) return nullptr;
  // The width goes in the low word and the height in the high one: 640 × 480 travels as
  // 0x01E00280.
  Send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width, w->height));
  w = Find(handle);
  if (!w) return nullptr;
  Send(handle, WM_MOVE, 0, MAKELPARAM(w->x, w->y));
  return handle;
}

Window* Find(HWND window) {
  auto it = state().windows.find(window);
  return it == state().windows.end() ? nullptr : it->second.get();
}

Window* FindByDc(HDC dc) {
  if (!dc) return nullptr;
  for (auto& entry : state().windows)
    if (entry.second->dc == dc) return entry.second.get();
  return nullptr;
}

HWND WindowOf(const host::Surface* surface) {
  // Windows made without a surface store null, which a null argument would otherwise match.
  if (!surface) return nullptr;
  for (auto& entry : state().windows)
    if (entry.second->surface == surface) return entry.first;
  return nullptr;
}

HWND FirstWindow() {
  auto& windows = state().windows;
  return windows.empty() ? nullptr : windows.begin()->first;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  return w->proc(window, message, wParam, lParam);
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  state().queue.push_back(msg);
}

void PostQuit(int exitCode) {
  // Quitting is a flag, not a queue entry: two calls before Peek removes it give one WM_QUIT with
  // the later code.
  state().quitPosted = true;
  state().quitCode = exitCode;
}

bool Peek(MSG* msg, bool remove) {
  State& s = state();
  if (!s.queue.empty()) {
    *msg = s.queue.front();
    if (remove) s.queue.pop_front();
    return true;
  }
  if (s.quitPosted) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(s.quitCode);
    if (remove) s.quitPosted = false;
    return true;
  }
  return false;
}

size_t PendingCount() {
  return state().queue.size() + (state().quitPosted ? 1 : 0);
}

LRESULT Dispatch(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_SYSKEYDOWN:
      // The system's own shortcut for closing a window.
      if (wParam == VK_F4) return Send(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off before comparing: 0xF063 & 0xFFF0 is 0xF060, SC_CLOSE.
      if ((wParam & 0xFFF0) == SC_CLOSE) return Send(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      // Windows destroys the window: the focus goes, then WM_DESTROY
      // reaches the procedure, then the window. A window destroyed already
      // (each level of a nested default close finds it so), or being
      // destroyed (a close inside its WM_DESTROY), is left alone.
      if (!Find(window) || Find(window)->destroying) return 0;
      // Marked before any message goes out, so a close from inside WM_KILLFOCUS or WM_DESTROY
      // returns at the check above. The record stays until Forget, since Send needs it to deliver
      // WM_DESTROY.
      Find(window)->destroying = true;
      LoseFocus(window);
      Send(window, WM_DESTROY, 0, 0);
      Forget(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return 0;
  }
}

BOOL Show(HWND window, int showCommand) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const bool was = w->visible;
  const bool show = showCommand != SW_HIDE;
  if (show != was) {
    w->visible = show;
    // Activation gives the window the focus before WM_SETFOCUS reaches it.
    if (show) state().focus = window;
    Send(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (show) {
      Send(window, WM_ACTIVATE, WA_ACTIVE, 0);
      Send(window, WM_SETFOCUS, 0, 0);
    }
  }
  // A hidden window cannot keep the keys: it is deactivated and told so.
  if (!show && state().focus == window) {
    // Also reached by a window that was hidden already but got the focus through SetFocus.
    // LoseFocus checks the focus again, as the procedure may have moved it during WM_ACTIVATE.
    Send(window, WM_ACTIVATE, WA_INACTIVE, 0);
    LoseFocus(window);
  }
  return was ? TRUE : FALSE;
}

HWND Focus() { return state().focus; }

HWND SetFocus(HWND window) {
  if (window && !Find(window)) return nullptr;
  HWND previous = state().focus;
  // Stored before either message, so Focus() already answers the new window inside WM_KILLFOCUS.
  // Setting the same window again sends nothing.
  state().focus = window;
  if (previous != window) {
    if (previous) Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

void Resize(HWND window, int width, int height, bool minimized) {
  Window* w = Find(window);
  if (!w) return;
  w->minimized = minimized;
  // The last real size survives minimising; GetClientRect answers 0 × 0 from the flag instead.
  if (!minimized) {
    w->width = width;
    w->height = height;
  }
  int cw = minimized ? 0 : width;
  int ch = minimized ? 0 : height;
  Send(window, WM_SIZE, minimized ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(cw, ch));
}

bool GetClientRect(HWND window, RECT* rect) {
  Window* w = Find(window);
  if (!w || !rect) return false;
  rect->left = 0;
  rect->top = 0;
  rect->right = w->minimized ? 0 : w->width;
  rect->bottom = w->minimized ? 0 : w->height;
  return true;
}

void DestroyAllWindows() {
  while (HWND window = FirstWindow()) Forget(window);
}

// Surfaces are not destroyed here, so DestroyAllWindows has to come first. The handle and atom
// counters run on, so a handle from before does not match a window made later.
void Reset() {
  State& s = state();
  s.classes.clear();
  s.windows.clear();
  s.queue.clear();
  s.quitPosted = false;
  s.quitCode = 0;
  s.focus = nullptr;
}

}  // namespace wincore
