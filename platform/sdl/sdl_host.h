// The SDL2 host's own records: SDL's video, and behind each surface the
// SDL window, made when it is first needed. Shared by platform/sdl's files;
// nothing of wincore's but host.h is known here.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/wincore/host.h"

namespace host {

struct Surface {
  std::string title;
  int x, y, width, height;
  bool borderless;
  bool visible = false;
  // Made hidden on first need. On X11 the GL visual is fixed when the X
  // window is made, so one made before the pixel format is made again.
  SDL_Window* sdl = nullptr;
  bool hasGl = false;
  PixelFormat format{};
};

struct Context {
  SDL_GLContext gl;
};

}  // namespace host

namespace sdlhost {

// Starts SDL's video on first use. False, with the reason on stderr, when
// there is no display: SDL failed, or fell back to its off-screen or dummy
// driver without SDL_VIDEODRIVER asking for it.
bool EnsureVideo();
bool VideoStarted();
// True when SDL_VIDEODRIVER names a driver that shows nothing.
bool HeadlessDriverRequested();

// Gives the surface its SDL window; with gl, one whose GL visual follows
// the surface's pixel format.
bool EnsureSdlWindow(host::Surface* surface, bool gl);
host::Surface* SurfaceForSdl(Uint32 sdlWindowId);

// What wincore hears of an SDL key event.
wincore::KeyEvent KeyEventFromSdl(const SDL_KeyboardEvent& event);

// The surface of a full-screen switch is gone, and the mode with it.
void ForgetFullscreen(const host::Surface* surface);
// The surface's SDL window is being replaced by `replacement`: a switch
// made for the surface is made for the replacement too. False, with the
// reason on stderr, when SDL refuses it.
bool CarryFullscreen(const host::Surface* surface, SDL_Window* replacement);
void RemoveSignalHandlers();

}  // namespace sdlhost
