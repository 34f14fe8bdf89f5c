// What the test programs that run over the SDL2 host see that the program
// does not: the frames it presents, read back before each swap, and the SDL
// window behind a window of its. The host knows nothing of this layer: it
// watches SwapBuffers through wincore's call observer (call_trace.h), as a
// debugger would, and reads the host's records.
#pragma once

#include <SDL.h>

#include "platform/win32.h"

namespace sdltest {

// Called as SwapBuffers starts, with the back buffer read by glReadPixels:
// width × height RGBA pixels, bottom row first (null with FramePixels::Skip).
// frameNumber counts the swaps of a window with a pixel format from 1.
// Returning true ends the run: the window is asked to close (WM_CLOSE, as
// from the window manager), and the program's own teardown follows.
using FrameObserver = bool (*)(int frameNumber, int width, int height,
                               const unsigned char* rgbaBottomUp, void* context);

// Whether the back buffer is read for the observer. Reading costs a tenth of
// a frame under llvmpipe, and the GL allocates for it; an observer that only
// counts frames passes null pixels with Skip.
enum class FramePixels { Read, Skip };

// Takes wincore's call observer; null gives it back. The frame count starts
// again at each call.
void SetFrameObserver(FrameObserver observer, void* context,
                      FramePixels pixels = FramePixels::Read);

// The SDL window behind the window, or null (none made yet, or no window).
SDL_Window* SdlWindowOf(HWND window);

}  // namespace sdltest
