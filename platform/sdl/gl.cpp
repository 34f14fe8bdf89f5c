// Pixel formats, GL contexts and presenting over SDL's GL calls.
#include <cstdio>
#include <vector>

#include "platform/sdl/frame_hook.h"
#include "platform/sdl/sdl_host.h"
#include "platform/wincore/wincore.h"

namespace sdlhost {
namespace {

FrameObserver g_observer = nullptr;
void* g_observerContext = nullptr;
FramePixels g_observerPixels = FramePixels::Read;
// One count for all surfaces, running until ResetFrameCount.
int g_frameNumber = 0;
// Kept between frames so that its storage is reused while the size stays the same.
std::vector<unsigned char> g_framePixels;

// True when the observer asks the run to end.
bool ObserveFrame(host::Surface* surface) {
  // Counted before the observer check, so an observer set late still sees the true frame number.
  ++g_frameNumber;
  if (!g_observer) return false;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(surface->sdl, &width, &height);
  if (g_observerPixels == FramePixels::Skip)
    return g_observer(g_frameNumber, width, height, nullptr, g_observerContext);
  // Four bytes a pixel: 640 × 480 needs 1,228,800 bytes.
  g_framePixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  // Rows must be packed tightly to fit the buffer. Under an alignment of 8, a row 3 pixels wide
  // would take 16 bytes instead of 12. The program's own setting is put back after the read.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, g_framePixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  return g_observer(g_frameNumber, width, height, g_framePixels.data(), g_observerContext);
}

}  // namespace

void SetFrameObserver(FrameObserver observer, void* context, FramePixels pixels) {
  g_observer = observer;
  g_observerContext = context;
  g_observerPixels = pixels;
}

void ResetFrameCount() { g_frameNumber = 0; }

}  // namespace sdlhost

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
  if (!surface->hasGl) return false;
  // Must come before the swap, after which the back buffer's contents are undefined. The frame is
  // still swapped when the observer asks to end.
  if (ObserveFrame(surface)) wincore::OnClose(surface);
  SDL_GL_SwapWindow(surface->sdl);
  return true;
}

}  // namespace host
