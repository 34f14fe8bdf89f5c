#include "platform/sdl/host.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/wincore/wincore.h"
#include "platform/sdl/layer_testing.h"

namespace sdllayer {
namespace {

struct State {
  std::vector<std::unique_ptr<HostWindow>> windows;
  bool exitHandlerRegistered = false;
};

State& state() {
  static State s;
  return s;
}

bool IsHeadless(const char* driver) {
  return driver && (strcasecmp(driver, "dummy") == 0 || strcasecmp(driver, "offscreen") == 0);
}

// SDL_VIDEODRIVER may list several drivers, comma-separated.
bool Requested(const char* driver) {
  const char* list = SDL_getenv("SDL_VIDEODRIVER");
  if (!list || !driver) return false;
  std::string names = list;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(',', start);
    if (end == std::string::npos) end = names.size();
    if (strcasecmp(names.substr(start, end - start).c_str(), driver) == 0) return true;
    start = end + 1;
  }
  return false;
}

void DestroySdlWindow(HostWindow* host) {
  if (host->sdl) SDL_DestroyWindow(host->sdl);
  host->sdl = nullptr;
  host->sdlHasGl = false;
}

}  // namespace

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // The layer restores the display itself on signals (display_settings.cpp);
  // SDL's handlers would turn SIGTERM into a close request that a program
  // inside a modal box never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing the window is the program's business: WM_CLOSE, once.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A Windows program that switched the display keeps it when it loses the
  // focus; SDL would minimise the window and put the desktop mode back.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "win32 layer: no display: %s\n", SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsHeadless(driver) && !Requested(driver)) {
    // An invisible run would look like a hang; the program reports a window
    // it cannot create instead.
    std::fprintf(stderr,
                 "win32 layer: no display (SDL chose its \"%s\" driver; set "
                 "SDL_VIDEODRIVER=%s to run without one)\n",
                 driver, driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  State& s = state();
  if (!s.exitHandlerRegistered) {
    s.exitHandlerRegistered = true;
    std::atexit([] { Shutdown(); });
  }
  return true;
}

bool VideoStarted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool HeadlessDriverRequested() {
  if (VideoStarted()) return IsHeadless(SDL_GetCurrentVideoDriver());
  const char* list = SDL_getenv("SDL_VIDEODRIVER");
  if (!list) return false;
  std::string first = list;
  first = first.substr(0, first.find(','));
  return IsHeadless(first.c_str());
}

HostWindow* HostFor(HWND window) {
  if (!window) return nullptr;
  for (auto& host : state().windows)
    if (host->window == window) return host.get();
  if (!wincore::Find(window)) return nullptr;
  state().windows.push_back(std::make_unique<HostWindow>());
  HostWindow* host = state().windows.back().get();
  host->window = window;
  return host;
}

HostWindow* HostForDc(HDC dc) {
  if (!dc) return nullptr;
  for (auto& host : state().windows)
    if (DcFor(*host) == dc) return host.get();
  return nullptr;
}

HostWindow* HostForSdl(Uint32 sdlWindowId) {
  for (auto& host : state().windows)
    if (host->sdl && SDL_GetWindowID(host->sdl) == sdlWindowId) return host.get();
  return nullptr;
}

HDC DcFor(const HostWindow& host) {
  return reinterpret_cast<HDC>(const_cast<HostWindow*>(&host));
}

void SweepDestroyedWindows() {
  auto& windows = state().windows;
  for (size_t i = 0; i < windows.size();) {
    if (wincore::Find(windows[i]->window)) {
      ++i;
      continue;
    }
    DestroySdlWindow(windows[i].get());
    windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool EnsureSdlWindow(HostWindow* host, bool gl) {
  if (host->sdl && (!gl || host->sdlHasGl)) return true;
  if (!EnsureVideo()) return false;
  const wincore::Window* w = wincore::Find(host->window);
  if (!w) return false;
  if (gl) {
    // Windows' ChoosePixelFormat treats colour and alpha sizes as wishes
    // and gives the display's own colour format, so they are not asked for
    // here (SDL would take them as minimums).
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, host->doubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, host->depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, host->stencilBits);
  }
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (gl) flags |= SDL_WINDOW_OPENGL;
  if (w->style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
  SDL_Window* created =
      SDL_CreateWindow(w->title.c_str(), w->x, w->y, w->width, w->height, flags);
  if (!created) {
    std::fprintf(stderr, "win32 layer: SDL_CreateWindow: %s\n", SDL_GetError());
    return false;
  }
  // On X11 the GL visual is fixed when the X window is made: a window that
  // was shown before its pixel format was set is replaced.
  DestroySdlWindow(host);
  host->sdl = created;
  host->sdlHasGl = gl;
  if (w->visible) SDL_ShowWindow(created);
  return true;
}

void Shutdown() {
  RestoreDesktopMode();
  DeleteAllContexts();
  for (auto& host : state().windows) DestroySdlWindow(host.get());
  state().windows.clear();
  if (SDL_WasInit(0)) SDL_Quit();
}

void ResetLayerForTests() {
  Shutdown();
  wincore::Reset();
  ResetFrameCount();
  ResetKeyboardState();
}

}  // namespace sdllayer
