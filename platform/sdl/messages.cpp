// The thread's message queue: SDL's events become the messages Windows
// would post for them, and wincore delivers them.
#include <cstdio>
#include <cstdlib>

#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"
#include "platform/sdl/host.h"
#include "platform/sdl/key_map.h"

using namespace sdllayer;

namespace {

KeyboardState g_keyboard;

HWND WindowFor(Uint32 sdlWindowId) {
  if (HostWindow* host = HostForSdl(sdlWindowId)) return host->window;
  return nullptr;
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  HWND window = WindowFor(event.windowID);
  if (!window) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      wincore::Post(window, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      wincore::Resize(window, event.data1, event.data2, false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      wincore::Resize(window, 0, 0, true);
      break;
    case SDL_WINDOWEVENT_RESTORED: {
      const wincore::Window* w = wincore::Find(window);
      HostWindow* host = HostFor(window);
      if (w && w->minimized && host && host->sdl) {
        int width = 0, height = 0;
        SDL_GetWindowSize(host->sdl, &width, &height);
        wincore::Resize(window, width, height, false);
      }
      break;
    }
    default:
      break;
  }
}

void TranslateEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Keys go to the window with the focus, as on Windows.
      HWND window = wincore::Focus();
      if (!window) window = WindowFor(event.key.windowID);
      KeyMessage message;
      if (window && KeyMessageFromSdl(event.key, &g_keyboard, &message))
        wincore::Post(window, message.message, message.wParam, message.lParam);
      break;
    }
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window);
      break;
    case SDL_QUIT:
      // The session asks the program to end (the window close of a window
      // manager arrives as SDL_WINDOWEVENT_CLOSE instead).
      if (HWND window = wincore::FirstWindow()) wincore::Post(window, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

// One pump per call: the main loop peeks once per pass, and SDL_PollEvent
// would pump again for every event it returns.
void PumpEvents() {
  if (!VideoStarted()) return;
  SDL_PumpEvents();
  SDL_Event events[16];
  int count;
  while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
    for (int i = 0; i < count; ++i) TranslateEvent(events[i]);
}


}  // namespace

namespace sdllayer {
void ResetKeyboardState() { g_keyboard = KeyboardState{}; }
}  // namespace sdllayer

extern "C" {

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags) {
  wincore::CheckMessageFilter("PeekMessageA", window, filterMin, filterMax);
  if (removeFlags != PM_NOREMOVE && removeFlags != PM_REMOVE)
    wincore::Unsupported("PeekMessageA", "remove flags");
  PumpEvents();
  return wincore::Peek(msg, removeFlags == PM_REMOVE) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  wincore::CheckMessageFilter("GetMessageA", window, filterMin, filterMax);
  PumpEvents();
  while (!wincore::Peek(msg, true)) {
    if (!VideoStarted())
      wincore::Unsupported("GetMessageA", "wait with no window system to wake it");
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) {
      // Waiting again would spin; a program that cannot wait cannot run.
      std::fprintf(stderr, "win32 layer: GetMessageA: SDL_WaitEvent: %s\n", SDL_GetError());
      std::abort();
    }
    TranslateEvent(event);
    PumpEvents();
  }
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = wincore::DefWindowProc(window, message, wParam, lParam);
  // The default WM_CLOSE destroys the window; its SDL window goes with it.
  if (message == WM_CLOSE) SweepDestroyedWindows();
  return result;
}

}  // extern "C"
