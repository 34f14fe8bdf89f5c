// What the SDL2 layer keeps beside wincore's windows: SDL's video state and,
// per window, its SDL window, device context and pixel format. Internal to
// platform/sdl.
#pragma once

#include <SDL.h>

#include "platform/win32.h"

namespace sdllayer {

struct HostWindow {
  HWND window = nullptr;
  SDL_Window* sdl = nullptr;
  bool sdlHasGl = false;
  // ChoosePixelFormat's answer, kept for SetPixelFormat (format 1).
  bool formatChosen = false;
  bool formatSet = false;
  bool doubleBuffer = false;
  int depthBits = 0;
  int stencilBits = 0;
};

// Starts SDL's video on first use. False, with the reason on stderr, when
// there is no display: SDL failed, or fell back to its off-screen or dummy
// driver without SDL_VIDEODRIVER asking for it.
bool EnsureVideo();
bool VideoStarted();
// True when SDL_VIDEODRIVER names a driver that shows nothing.
bool HeadlessDriverRequested();

// The record for a live wincore window, made on first use; null otherwise.
HostWindow* HostFor(HWND window);
HostWindow* HostForDc(HDC dc);
HostWindow* HostForSdl(Uint32 sdlWindowId);
HDC DcFor(const HostWindow& host);
// Drops the records of windows wincore no longer has.
void SweepDestroyedWindows();

// Gives the window its SDL window, hidden; with gl, one whose GL visual
// follows the chosen pixel format (re-created if it had none).
bool EnsureSdlWindow(HostWindow* host, bool gl);

// Full-screen state, undone by RestoreDesktopMode and by every way out.
bool DisplayModeChanged();
void NoteDisplayModeChanged(HostWindow* host);
void RestoreDesktopMode();

// Restores the display, deletes the GL contexts, closes the SDL windows
// and quits SDL. Every way out of the process comes through here.
void Shutdown();

// Owned by the GL half (gl_context.cpp).
void DeleteAllContexts();
void ObserveFrame(HostWindow* host);
void ResetFrameCount();
void ResetKeyboardState();

}  // namespace sdllayer
