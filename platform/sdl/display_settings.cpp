// ChangeDisplaySettingsA as SDL's true full-screen mode, and the promise
// that goes with a temporary change on Windows: the desktop mode comes back
// however the process ends.
#include <signal.h>
#include <unistd.h>

#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"
#include "platform/sdl/host.h"
#include "platform/sdl/layer_testing.h"

using namespace sdllayer;

namespace {

DisplayModeLog g_log;
HWND g_fullscreenWindow = nullptr;

// Signals that end the process by default. SIGKILL cannot be caught; there
// the desktop mode stays switched, as it does for a killed Windows program.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT,  SIGQUIT, SIGTERM, SIGABRT,
                                  SIGSEGV, SIGBUS, SIGFPE,  SIGILL};
struct sigaction g_previous[sizeof kEndingSignals / sizeof kEndingSignals[0]];
bool g_handlersInstalled = false;

void RemoveSignalHandlers() {
  if (!g_handlersInstalled) return;
  for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
    sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  g_handlersInstalled = false;
}

// SDL is not async-signal-safe, so this is a last attempt rather than a
// guarantee: the alarm ends the process if the X connection is stuck
// mid-request.
void RestoreOnSignal(int signalNumber) {
  alarm(2);
  RestoreDesktopMode();
  RemoveSignalHandlers();
  raise(signalNumber);
}

void InstallSignalHandlers() {
  if (g_handlersInstalled) return;
  struct sigaction action {};
  action.sa_handler = RestoreOnSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i)
    sigaction(kEndingSignals[i], &action, &g_previous[i]);
  g_handlersInstalled = true;
}

bool DepthMatches(Uint32 format, DWORD bitsPerPixel) {
  // Windows counts the padding byte of a 32-bit XRGB format; SDL does not.
  return SDL_BITSPERPIXEL(format) == bitsPerPixel ||
         SDL_BYTESPERPIXEL(format) * 8u == bitsPerPixel;
}

// Exactly the size asked for. Without a depth in the record the display
// keeps its own; SDL lists modes best first (deepest, then fastest).
bool FindMode(int display, const DEVMODEA& request, SDL_DisplayMode* found) {
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(display, &desktop);
  const bool depthAsked = (request.dmFields & DM_BITSPERPEL) != 0;
  bool any = false;
  bool foundHasDesktopFormat = false;
  for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
    if (mode.w != static_cast<int>(request.dmPelsWidth) ||
        mode.h != static_cast<int>(request.dmPelsHeight))
      continue;
    if (depthAsked && !DepthMatches(mode.format, request.dmBitsPerPel)) continue;
    const bool desktopFormat = mode.format == desktop.format;
    if (!any || (!depthAsked && desktopFormat && !foundHasDesktopFormat)) {
      *found = mode;
      any = true;
      foundHasDesktopFormat = desktopFormat;
    }
  }
  return any;
}

LONG SwitchTo(const DEVMODEA& request) {
  HostWindow* host = HostFor(wincore::FirstWindow());
  if (!host) wincore::Unsupported("ChangeDisplaySettingsA", "display change with no window");
  if (!EnsureSdlWindow(host, false)) return DISP_CHANGE_FAILED;
  int display = SDL_GetWindowDisplayIndex(host->sdl);
  if (display < 0) display = 0;
  SDL_DisplayMode mode{};
  if (!FindMode(display, request, &mode)) return DISP_CHANGE_BADMODE;
  // A hidden window takes the mode when it is shown, which the program
  // does next.
  if (SDL_SetWindowDisplayMode(host->sdl, &mode) != 0 ||
      SDL_SetWindowFullscreen(host->sdl, SDL_WINDOW_FULLSCREEN) != 0)
    return DISP_CHANGE_FAILED;
  NoteDisplayModeChanged(host);
  return DISP_CHANGE_SUCCESSFUL;
}

}  // namespace

namespace sdllayer {

const DisplayModeLog& DisplayModes() { return g_log; }

bool DisplayModeChanged() { return g_log.active; }

void NoteDisplayModeChanged(HostWindow* host) {
  g_fullscreenWindow = host->window;
  ++g_log.made;
  g_log.active = true;
  InstallSignalHandlers();
}

void RestoreDesktopMode() {
  if (!g_log.active) return;
  HostWindow* host = HostFor(g_fullscreenWindow);
  // A destroyed SDL window has already given the mode back.
  if (host && host->sdl) SDL_SetWindowFullscreen(host->sdl, 0);
  g_fullscreenWindow = nullptr;
  g_log.active = false;
  ++g_log.undone;
  RemoveSignalHandlers();
}

}  // namespace sdllayer

extern "C" LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  if (!wincore::CheckDisplayChange(mode, flags)) {
    RestoreDesktopMode();
    return DISP_CHANGE_SUCCESSFUL;
  }
  ++g_log.asked;
  return SwitchTo(*mode);
}
