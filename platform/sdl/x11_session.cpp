// What the X server does to the program behind SDL's back, which SDL's X11
// driver leaves to Xlib's defaults, and those end the process with exit():
// - The connection breaks (the server ended, or xkill closed it). exit()
//   ran the teardown at exit, whose SDL calls waited on the dead connection
//   for ever at full CPU. Here the host reports the loss, and wincore ends
//   the process at once, touching nothing.
// - Another client destroys the window. The next swap drew into a window
//   that no longer exists, an X error (BadDrawable) that Xlib takes as
//   fatal. Here such errors are expected, and the loss is reported as a
//   close, so the program ends as it does when its window is closed.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_host.h"
#include "platform/wincore/wincore.h"

namespace sdlhost {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IOErrorHandler = int (*)(Display*);

bool g_catchingErrors = false;
bool g_catchingConnectionLoss = false;
ErrorHandler g_nextErrorHandler = nullptr;
IOErrorHandler g_previousIOErrorHandler = nullptr;
// Every X window destroyed under the program. Errors naming one are
// expected as long as SDL has its display: SDL's own later calls on the
// window (leaving full screen, destroying it) draw them, and they arrive
// as late as the next round trip.
std::vector<XID> g_destroyedWindows;
// Those of them whose SDL window SDL still holds: until it lets go, SDL
// draws errors about the window's relatives too.
std::vector<XID> g_windowsSdlStillHolds;
// Where they arrive: the last of them are collected before SDL closes it.
Display* g_errorDisplay = nullptr;

bool Holds(const std::vector<XID>& windows, XID window) {
  for (XID w : windows)
    if (w == window) return true;
  return false;
}

// Only marks the surface: Xlib may be in the middle of a request, and
// wincore hears of the loss at the next pump or present.
void NoteDestroyed(Display* display, XID window) {
  host::Surface* surface = SurfaceForX11Window(window);
  if (!surface) return;
  if (!Holds(g_destroyedWindows, window)) {
    g_destroyedWindows.push_back(window);
    g_windowsSdlStillHolds.push_back(window);
  }
  g_errorDisplay = display;
  surface->destroyedElsewhere = true;
}

int FilterXError(Display* display, XErrorEvent* error) {
  // The host's own connection for the display mode: its errors are its own.
  if (TrapDesktopModeError(display)) return 0;
  if (Holds(g_destroyedWindows, error->resourceid)) return 0;
  const bool noSuchWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  // The window is gone before its DestroyNotify was read: the first draw
  // or request after the destruction tells.
  if (noSuchWindow && SurfaceForX11Window(error->resourceid)) {
    NoteDestroyed(display, error->resourceid);
    return 0;
  }
  // SDL goes on asking about a window it has just failed to query, with
  // the ids of the failed reply (seen: XQueryTree, then XTranslateCoordinates
  // on a parent it never got), so while it still holds a lost window such
  // errors are its consequences. Once it has let go, they are faults again.
  if (noSuchWindow && !g_windowsSdlStillHolds.empty() && display == g_errorDisplay) return 0;
  return g_nextErrorHandler ? g_nextErrorHandler(display, error) : 0;
}

// Xlib calls exit() when this returns, so it never does.
int EndOnLostConnection(Display* display) {
  // xkill closes only the connection that made the window; the host's own
  // for the display mode may live on and put the desktop's mode back.
  const bool own = DesktopModePrepared();
  const bool restored = own && !IsDesktopModeConnection(display) && PutDesktopModeBackFromSignal();
  char what[300];
  std::snprintf(what, sizeof what,
                "lost the connection to X display %s (the X server ended or closed it)%s",
                DisplayString(display),
                own && !restored ? "; if the display stays switched, `xrandr --auto` puts "
                                   "its own mode back"
                                 : "");
  wincore::OnDisplayLost(what);
}

}  // namespace

void CatchX11Faults() {
  if (g_catchingErrors) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  g_nextErrorHandler = XSetErrorHandler(FilterXError);
  if (!g_catchingConnectionLoss) g_previousIOErrorHandler = XSetIOErrorHandler(EndOnLostConnection);
  // Window events of the X11 driver's own, for DestroyNotify.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  g_catchingErrors = true;
  g_catchingConnectionLoss = true;
}

void StopCatchingX11Errors() {
  if (!g_catchingErrors) return;
  // SDL puts Xlib's fatal handler back before it closes the display, and
  // closing waits for the errors still on their way.
  if (g_errorDisplay) XSync(g_errorDisplay, False);
  XSetErrorHandler(g_nextErrorHandler);
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  g_destroyedWindows.clear();
  g_windowsSdlStillHolds.clear();
  g_errorDisplay = nullptr;
  g_catchingErrors = false;
}

void StopCatchingX11ConnectionLoss() {
  if (!g_catchingConnectionLoss) return;
  XSetIOErrorHandler(g_previousIOErrorHandler);
  g_catchingConnectionLoss = false;
}

void SdlLetGoOfX11Window(unsigned long window) {
  if (!Holds(g_windowsSdlStillHolds, window)) return;
  // The errors that SDL's destruction drew arrive with this round trip,
  // while they are still expected.
  if (g_errorDisplay) XSync(g_errorDisplay, False);
  g_windowsSdlStillHolds.erase(
      std::find(g_windowsSdlStillHolds.begin(), g_windowsSdlStillHolds.end(), window));
}

unsigned long X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

void NoteWindowSystemEvent(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message.msg.x11.event;
  // The host's own destructions name windows that no surface has any more.
  if (event.type == DestroyNotify)
    NoteDestroyed(event.xdestroywindow.display, event.xdestroywindow.window);
}

}  // namespace sdlhost
