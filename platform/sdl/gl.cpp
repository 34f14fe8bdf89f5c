// Pixel formats, GL contexts and presenting over SDL's GL calls.
#include <cstdio>

#include "platform/sdl/sdl_host.h"

namespace host {

using namespace sdlhost;

bool ChoosePixelFormat(Surface*, const PixelFormat&) {
  // SDL can only tell once the GL window is made, in SetPixelFormat.
  return true;
}

bool SetPixelFormat(Surface* surface, const PixelFormat& format) {
  surface->format = format;
  return EnsureSdlWindow(surface, true);
}

Context* CreateContext(Surface* surface) {
  if (!surface->hasGl) return nullptr;
  // SDL makes a new context current; wglCreateContext leaves the current
  // one as it was.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  SDL_GLContext gl = SDL_GL_CreateContext(surface->sdl);
  if (!gl) {
    std::fprintf(stderr, "win32 layer: SDL_GL_CreateContext: %s\n", SDL_GetError());
    return nullptr;
  }
  // With no context current before, previous is null and this releases the new one again.
  SDL_GL_MakeCurrent(previous ? previousWindow : surface->sdl, previous);
  return new Context{gl};
}

bool MakeCurrent(Surface* surface, Context* context) {
  if (!context) {
    // Releasing counts as success even when video was never started.
    if (VideoStarted()) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    return true;
  }
  if (!surface->hasGl) return false;
  if (SDL_GL_MakeCurrent(surface->sdl, context->gl) == 0) return true;
  // A failed switch ends with no context current, rather than the earlier one still receiving
  // calls.
  SDL_GL_MakeCurrent(surface->sdl, nullptr);
  return false;
}

// Ends the ownership that began with the new in CreateContext; the pointer is dead afterwards.
void DeleteContext(Context* context) {
  SDL_GL_DeleteContext(context->gl);
  delete context;
}

bool Present(Surface* surface) {
  // Nothing to show it on; the close has been reported.
  if (!surface->hasGl || surface->destroyedElsewhere) return false;
  SDL_GL_SwapWindow(surface->sdl);
  // The swap is where a window destroyed under the program shows first.
  ReportWindowsDestroyedElsewhere();
  EndIfSignalled();
  return true;
}

}  // namespace host
