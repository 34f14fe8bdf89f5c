// The display switch as SDL's true full-screen mode, and the promise that
// goes with a temporary change on Windows: the desktop mode comes back
// however the process ends (for signals: ending_signals.cpp).
#include <cstdio>

#include "platform/sdl/sdl_host.h"

namespace sdlhost {
namespace {

host::Surface* g_fullscreen = nullptr;

bool DepthMatches(Uint32 format, int bitsPerPixel) {
  // Windows counts the padding byte of a 32-bit XRGB format; SDL does not.
  return static_cast<int>(SDL_BITSPERPIXEL(format)) == bitsPerPixel ||
         static_cast<int>(SDL_BYTESPERPIXEL(format)) * 8 == bitsPerPixel;
}

// Exactly the size asked for. Without a depth the display keeps its own;
// SDL lists modes best first (deepest, then fastest).
bool FindMode(int display, const host::DisplayMode& request, SDL_DisplayMode* found) {
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(display, &desktop);
  const bool depthAsked = request.bitsPerPixel != 0;
  bool any = false;
  bool foundHasDesktopFormat = false;
  for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
    if (mode.w != request.width || mode.h != request.height) continue;
    if (depthAsked && !DepthMatches(mode.format, request.bitsPerPixel)) continue;
    const bool desktopFormat = mode.format == desktop.format;
    if (!any || (!depthAsked && desktopFormat && !foundHasDesktopFormat)) {
      *found = mode;
      any = true;
      foundHasDesktopFormat = desktopFormat;
    }
  }
  return any;
}

}  // namespace

bool CarryFullscreen(const host::Surface* surface, SDL_Window* replacement) {
  if (surface != g_fullscreen || !surface->sdl) return true;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(surface->sdl, &mode) == 0 &&
      SDL_SetWindowDisplayMode(replacement, &mode) == 0 &&
      SDL_SetWindowFullscreen(replacement, SDL_WINDOW_FULLSCREEN) == 0)
    return true;
  std::fprintf(stderr, "win32 layer: the display switch for the new window: %s\n",
               SDL_GetError());
  return false;
}

void LeaveFullscreen() {
  if (g_fullscreen && g_fullscreen->sdl) SDL_SetWindowFullscreen(g_fullscreen->sdl, 0);
  g_fullscreen = nullptr;
  // SDL sets the mode it saw at its start, which may be another program's.
  PutDesktopModeBack();
}

void ForgetFullscreen(const host::Surface* surface) {
  // A destroyed SDL window has given the mode back already.
  if (surface == g_fullscreen) g_fullscreen = nullptr;
}

}  // namespace sdlhost

namespace host {

using namespace sdlhost;

LONG SwitchDisplay(Surface* surface, const DisplayMode& mode) {
  if (!EnsureSdlWindow(surface, false)) return DISP_CHANGE_FAILED;
  int display = SDL_GetWindowDisplayIndex(surface->sdl);
  if (display < 0) display = 0;
  SDL_DisplayMode found{};
  if (!FindMode(display, mode, &found)) return DISP_CHANGE_BADMODE;
  SDL_Rect bounds{};
  SDL_GetDisplayBounds(display, &bounds);
  // Before the switch, while the mode is still the one to record.
  PrepareDesktopMode(bounds.x, bounds.y);
  // A hidden window takes the mode when it is shown, which the program
  // does next.
  if (SDL_SetWindowDisplayMode(surface->sdl, &found) != 0 ||
      SDL_SetWindowFullscreen(surface->sdl, SDL_WINDOW_FULLSCREEN) != 0) {
    PutDesktopModeBack();
    return DISP_CHANGE_FAILED;
  }
  g_fullscreen = surface;
  InstallSignalHandlers();
  return DISP_CHANGE_SUCCESSFUL;
}

void RestoreDisplay() {
  LeaveFullscreen();
  RemoveSignalHandlers();
}

}  // namespace host
