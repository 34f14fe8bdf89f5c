// The SDL2 host's own records: SDL's video, and behind each surface the
// SDL window, made when it is first needed. Shared by platform/sdl's files;
// nothing of wincore's but host.h is known here.
#pragma once

#include <SDL.h>

// Xlib's, without its macros (None, True...) in every file of the host.
struct _XDisplay;
using Display = _XDisplay;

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
  // The X window behind sdl on SDL's X11 driver, else 0.
  unsigned long x11Window = 0;
  // Another client destroyed the window under the program: nothing is
  // presented or shown on it any more, and the loss is reported once, as
  // a close.
  bool destroyedElsewhere = false;
  bool lossReported = false;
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
host::Surface* SurfaceForX11Window(unsigned long x11Window);

// Reports each window destroyed under the program as a close
// (wincore::OnClose), once; called where reporting is safe, never from
// inside Xlib.
void ReportWindowsDestroyedElsewhere();

// On SDL's X11 driver (x11_session.cpp): a broken connection ends the
// process through wincore::OnDisplayLost, and X errors about a window that
// another client destroyed mark its surface instead of ending the process.
// Catching starts once SDL's video has (SDL installs its own error handler
// then, which this one passes other errors to). Errors are caught until
// just before SDL_Quit, a lost connection until SDL has closed it.
void CatchX11Faults();
void StopCatchingX11Errors();
void StopCatchingX11ConnectionLoss();
// SDL has destroyed its window for an X window lost under the program:
// errors about windows other than the lost one are faults again.
void SdlLetGoOfX11Window(unsigned long window);
// The X window behind an SDL window; 0 on another driver.
unsigned long X11WindowOf(SDL_Window* window);
// What SDL passes on of the window system's own events: the X11 driver's
// DestroyNotify tells of a window destroyed by another client.
void NoteWindowSystemEvent(const SDL_SysWMmsg& message);

// What wincore hears of an SDL key event.
wincore::KeyEvent KeyEventFromSdl(const SDL_KeyboardEvent& event);

// The surface of a full-screen switch is gone, and the mode with it.
void ForgetFullscreen(const host::Surface* surface);
// The surface's SDL window is being replaced by `replacement`: a switch
// made for the surface is made for the replacement too. False, with the
// reason on stderr, when SDL refuses it.
bool CarryFullscreen(const host::Surface* surface, SDL_Window* replacement);
// Leaves full screen and puts the desktop's mode back; the signal handlers
// stay.
void LeaveFullscreen();

// On SDL's X11 driver (x11_desktop_mode.cpp), around a display switch:
// before it, a connection of the host's own finds the desktop's mode of
// the CRTC at the SDL display's corner (the one recorded by the first
// instance that switched it, while it runs, else the mode shown) and prepares
// the request that sets it; afterwards that request puts it back.
// Elsewhere these do nothing.
void PrepareDesktopMode(int displayX, int displayY);
// Sets the desktop's mode if it is not shown, and closes the connection.
void PutDesktopModeBack();
// Async-signal-safe, and at most once a switch: sends the prepared
// request and waits a second at most for the server's answer. True when
// the server set the mode.
bool PutDesktopModeBackFromSignal();
// The host's own connections, while the display is switched; their X
// errors are the host's to take (TrapDesktopModeError counts them), never
// fatal.
bool DesktopModePrepared();
bool IsDesktopModeConnection(Display* display);
bool TrapDesktopModeError(Display* display);

// While the display is switched (ending_signals.cpp): a signal that would
// end the process restores the display first and then ends it.
void InstallSignalHandlers();
void RemoveSignalHandlers();
// Restores the display and dies of the signal that asked the process to
// end, if one did; the host calls it wherever the program calls in.
void EndIfSignalled();

}  // namespace sdlhost
