// SDL's events as the host's reports: keys by SDL scancode (a USB HID
// usage, which is the position wincore's key table is indexed by) and
// keycode, window events by SDL window.
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sdl_host.h"

namespace sdlhost {
namespace {

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  host::Surface* surface = SurfaceForSdl(event.windowID);
  if (!surface) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      wincore::OnClose(surface);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      wincore::OnResize(surface, event.data1, event.data2, false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      wincore::OnResize(surface, 0, 0, true);
      break;
    case SDL_WINDOWEVENT_RESTORED: {
      int width = 0, height = 0;
      SDL_GetWindowSize(surface->sdl, &width, &height);
      wincore::OnResize(surface, width, height, false);
      break;
    }
    default:
      break;
  }
}

void TranslateEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      wincore::OnKey(SurfaceForSdl(event.key.windowID), KeyEventFromSdl(event.key));
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window);
      break;
    case SDL_SYSWMEVENT:
      NoteWindowSystemEvent(*event.syswm.msg);
      break;
    case SDL_QUIT:
      // The session asks the program to end (the window close of a window
      // manager arrives as SDL_WINDOWEVENT_CLOSE instead).
      wincore::OnQuit();
      break;
    default:
      break;
  }
}

}  // namespace

wincore::KeyEvent KeyEventFromSdl(const SDL_KeyboardEvent& event) {
  wincore::KeyEvent key;
  // SDL's own scancodes (media keys and the like) start past the HID ones.
  if (event.keysym.scancode > 0 && event.keysym.scancode < 256)
    key.position = static_cast<unsigned>(event.keysym.scancode);
  // A keycode is what the key types alone in the layout; keys that type
  // nothing have SDL's scancode bit set.
  if (!(event.keysym.sym & SDLK_SCANCODE_MASK) && event.keysym.sym > 0)
    key.character = static_cast<char32_t>(event.keysym.sym);
  key.typedWithModifiers = false;
  key.down = event.state == SDL_PRESSED;
  key.repeat = event.repeat != 0;
  key.shift = (event.keysym.mod & KMOD_SHIFT) != 0;
  key.ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
  key.alt = (event.keysym.mod & KMOD_ALT) != 0;
  key.numLock = (event.keysym.mod & KMOD_NUM) != 0;
  return key;
}

}  // namespace sdlhost

namespace host {

using namespace sdlhost;

// One pump per call: the main loop peeks once per pass, and SDL_PollEvent
// would pump again for every event it returns.
void PumpEvents() {
  EndIfSignalled();
  if (!VideoStarted()) return;
  SDL_PumpEvents();
  SDL_Event events[16];
  int count;
  while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
    for (int i = 0; i < count; ++i) TranslateEvent(events[i]);
  ReportWindowsDestroyedElsewhere();
}

bool WaitForEvents() {
  if (!VideoStarted()) return false;
  SDL_Event event;
  if (!SDL_WaitEvent(&event)) {
    // Waiting again would spin; a program that cannot wait cannot run.
    std::fprintf(stderr, "win32 layer: GetMessageA: SDL_WaitEvent: %s\n", SDL_GetError());
    std::abort();
  }
  TranslateEvent(event);
  PumpEvents();
  return true;
}

}  // namespace host
