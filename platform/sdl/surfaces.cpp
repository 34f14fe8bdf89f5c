// Surfaces as SDL windows, and the process around them: SDL's video
// started on first use, the message box, the end.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_host.h"

namespace host {

const Limits kLimits = [] {
  Limits limits;
  // SDL's full screen belongs to a window.
  limits.displayNeedsSurface = true;
  return limits;
}();

}  // namespace host

namespace sdlhost {
namespace {

std::vector<std::unique_ptr<host::Surface>> g_surfaces;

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

// A program started with a standard stream closed (2>&-) would hand that
// descriptor to the first file it opens: the X connection, whose protocol
// stream then took the loader's message on stderr, and the teardown hung
// in XSync. Before anything opens a file, a closed one of 0-2 is given
// /dev/null, as a shell gives it to a job.
[[gnu::constructor]] void GuardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open takes the lowest free descriptor, which is fd itself.
    if (opened > 2) close(opened);
  }
}

// What a user needs to hear when SDL found no X display: which one it was
// told to open.
void ReportNoXDisplay() {
  const char* display = SDL_getenv("DISPLAY");
  if (display && *display)
    std::fprintf(stderr, "win32 layer: no display: no X display could be opened at DISPLAY=%s\n",
                 display);
  else
    std::fprintf(stderr,
                 "win32 layer: no display: no X display could be opened (DISPLAY is not set)\n");
}

void DestroySdlWindow(host::Surface* surface) {
  if (surface->sdl) SDL_DestroyWindow(surface->sdl);
  if (surface->destroyedElsewhere) SdlLetGoOfX11Window(surface->x11Window);
  surface->sdl = nullptr;
  surface->hasGl = false;
  surface->x11Window = 0;
}

}  // namespace

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // The host restores the display itself on signals (ending_signals.cpp); SDL's
  // handlers would turn SIGTERM into a close request that a program inside
  // a modal box never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing the window is the program's business: WM_CLOSE, once.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A Windows program that switched the display keeps it when it loses the
  // focus; SDL would minimise the window and put the desktop mode back.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (SDL_getenv("SDL_VIDEODRIVER"))
      std::fprintf(stderr, "win32 layer: no display: %s\n", SDL_GetError());
    else
      ReportNoXDisplay();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsHeadless(driver) && !Requested(driver)) {
    // SDL fell back to a driver that shows nothing: an invisible run would
    // look like a hang, so the program reports a window it cannot create.
    ReportNoXDisplay();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  CatchX11Faults();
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

bool EnsureSdlWindow(host::Surface* surface, bool gl) {
  if (surface->sdl && (!gl || surface->hasGl)) return true;
  if (!EnsureVideo()) return false;
  if (gl) {
    // Windows' ChoosePixelFormat treats colour and alpha sizes as wishes
    // and gives the display's own colour format, so they are not asked for
    // here (SDL would take them as minimums).
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, surface->format.doubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface->format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface->format.stencilBits);
  }
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (gl) flags |= SDL_WINDOW_OPENGL;
  if (surface->borderless) flags |= SDL_WINDOW_BORDERLESS;
  SDL_Window* created = SDL_CreateWindow(surface->title.c_str(), surface->x, surface->y,
                                         surface->width, surface->height, flags);
  if (!created) {
    std::fprintf(stderr, "win32 layer: SDL_CreateWindow: %s\n", SDL_GetError());
    return false;
  }
  // A display switch made for the old window is made for the new one before
  // the old one goes, so that the switch is never lost in between.
  if (!CarryFullscreen(surface, created)) {
    SDL_DestroyWindow(created);
    return false;
  }
  DestroySdlWindow(surface);
  surface->sdl = created;
  surface->hasGl = gl;
  surface->x11Window = X11WindowOf(created);
  if (surface->visible) SDL_ShowWindow(created);
  return true;
}

host::Surface* SurfaceForSdl(Uint32 sdlWindowId) {
  for (auto& surface : g_surfaces)
    if (surface->sdl && SDL_GetWindowID(surface->sdl) == sdlWindowId) return surface.get();
  return nullptr;
}

host::Surface* SurfaceForX11Window(unsigned long x11Window) {
  for (auto& surface : g_surfaces)
    if (x11Window && surface->x11Window == x11Window) return surface.get();
  return nullptr;
}

void ReportWindowsDestroyedElsewhere() {
  for (auto& surface : g_surfaces) {
    if (!surface->destroyedElsewhere || surface->lossReported) continue;
    surface->lossReported = true;
    // Windows knows no window destroyed by another program; what the user
    // sees is a window closed under them, and the program is told so.
    wincore::OnClose(surface.get());
  }
}

}  // namespace sdlhost

namespace host {

using namespace sdlhost;

Surface* MakeSurface(const SurfaceRequest& request) {
  if (!EnsureVideo()) return nullptr;
  auto surface = std::make_unique<Surface>();
  surface->title = request.title;
  surface->x = request.x;
  surface->y = request.y;
  surface->width = request.width;
  surface->height = request.height;
  surface->borderless = request.borderless;
  g_surfaces.push_back(std::move(surface));
  return g_surfaces.back().get();
}

bool ShowSurface(Surface* surface, bool visible) {
  // SDL would wait for the server to map or unmap a window that no longer
  // exists, for ever; and once it takes the window for shown, again when
  // it destroys it.
  if (surface->destroyedElsewhere) return !visible;
  if (visible && !EnsureSdlWindow(surface, false)) return false;
  surface->visible = visible;
  if (!surface->sdl) return true;
  if (visible) {
    SDL_ShowWindow(surface->sdl);
    SDL_RaiseWindow(surface->sdl);
  } else {
    SDL_HideWindow(surface->sdl);
  }
  return true;
}

void FocusSurface(Surface* surface) {
  if (surface->sdl) SDL_SetWindowInputFocus(surface->sdl);
}

void DestroySurface(Surface* surface) {
  ForgetFullscreen(surface);
  DestroySdlWindow(surface);
  g_surfaces.erase(std::find_if(g_surfaces.begin(), g_surfaces.end(),
                                [surface](const auto& s) { return s.get() == surface; }));
}

void ShowMessageBox(const char* caption, const char* text) {
  // Under SDL's dummy driver SDL would still reach for $DISPLAY and put a
  // box nobody is meant to see there; without any display it fails. Either
  // way the text goes to stderr, where a user without a display looks.
  if (HeadlessDriverRequested() || SDL_ShowSimpleMessageBox(0, caption, text, nullptr) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
  }
}

void Finish() {
  RemoveSignalHandlers();
  StopCatchingX11Errors();
  // A connection lost while SDL closes it still ends the process at once,
  // not in Xlib's exit().
  if (SDL_WasInit(0)) SDL_Quit();
  StopCatchingX11ConnectionLoss();
}

void EndProcess(UINT code) { std::exit(static_cast<int>(code)); }

}  // namespace host
