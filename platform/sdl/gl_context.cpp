// Pixel formats, WGL contexts and buffer swaps over SDL's GL calls.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"
#include "platform/sdl/frame_hook.h"
#include "platform/sdl/host.h"

using namespace sdllayer;

namespace {

// The one pixel format index the layer hands out: whatever matches the
// last descriptor that ChoosePixelFormat saw for that device context.
constexpr int kFormatIndex = 1;

struct Context {
  SDL_GLContext gl;
};

// Owns every context record. The HGLRC a program holds is the record's address, so each one sits
// behind a unique_ptr: growing the vector moves the pointers, not the records.
std::vector<std::unique_ptr<Context>> g_contexts;

// Compares addresses without dereferencing the handle, so a null, deleted or foreign HGLRC yields
// null.
Context* Find(HGLRC context) {
  for (auto& c : g_contexts)
    if (reinterpret_cast<HGLRC>(c.get()) == context) return c.get();
  return nullptr;
}

FrameObserver g_observer = nullptr;
void* g_observerContext = nullptr;
FramePixels g_observerPixels = FramePixels::Read;
int g_frameNumber = 0;
std::vector<unsigned char> g_framePixels;

}  // namespace

namespace sdllayer {

void SetFrameObserver(FrameObserver observer, void* context, FramePixels pixels) {
  g_observer = observer;
  g_observerContext = context;
  g_observerPixels = pixels;
}

void ObserveFrame(HostWindow* host) {
  // Frames count even with no observer set, so one registered after three swaps first sees number
  // 4.
  ++g_frameNumber;
  if (!g_observer) return;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(host->sdl, &width, &height);
  if (g_observerPixels == FramePixels::Skip) {
    // A true result from the observer asks the program to end, through the message queue like a
    // user's close.
    if (g_observer(g_frameNumber, width, height, nullptr, g_observerContext))
      wincore::Post(host->window, WM_CLOSE, 0, 0);
    return;
  }
  // Four bytes per RGBA pixel with no row padding: 640 by 480 needs 1,228,800 bytes. The buffer is
  // reused, so the observer's pointer holds only until a later frame resizes or overwrites it.
  g_framePixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  // With an alignment of 8, a 3-pixel row of 12 bytes would be padded to 16 and overrun the
  // buffer. The program's own setting is put back after the read.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, g_framePixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  if (g_observer(g_frameNumber, width, height, g_framePixels.data(), g_observerContext))
    wincore::Post(host->window, WM_CLOSE, 0, 0);
}

void ResetFrameCount() { g_frameNumber = 0; }

void DeleteAllContexts() {
  // Once video is down no SDL call is made; only the records are dropped.
  if (!g_contexts.empty() && VideoStarted()) {
    SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    for (auto& c : g_contexts) SDL_GL_DeleteContext(c->gl);
  }
  g_contexts.clear();
}

}  // namespace sdllayer

extern "C" {

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
  HostWindow* host = HostForDc(dc);
  if (!host || !descriptor) return 0;
  wincore::CheckPixelFormat(descriptor);
  // Once the format is set, the answer stays 1 but the stored sizes no longer change.
  if (host->formatSet) return kFormatIndex;
  host->formatChosen = true;
  host->doubleBuffer = (descriptor->dwFlags & PFD_DOUBLEBUFFER) != 0;
  host->depthBits = descriptor->cDepthBits;
  host->stencilBits = descriptor->cStencilBits;
  return kFormatIndex;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
  HostWindow* host = HostForDc(dc);
  // As on Windows, a window's pixel format is set once.
  if (!host || format != kFormatIndex || !host->formatChosen || host->formatSet) return FALSE;
  // Replaces an SDL window that was made without GL. formatSet follows only on success, so a
  // failed call can be repeated.
  if (!EnsureSdlWindow(host, true)) return FALSE;
  host->formatSet = true;
  return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
  HostWindow* host = HostForDc(dc);
  if (!host || !host->sdlHasGl) return FALSE;
  // Must precede the swap, after which the back buffer's contents are undefined.
  ObserveFrame(host);
  SDL_GL_SwapWindow(host->sdl);
  return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
  HostWindow* host = HostForDc(dc);
  if (!host || !host->formatSet || !host->sdlHasGl) return nullptr;
  // SDL makes a new context current; wglCreateContext leaves the current
  // one as it was.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  SDL_GLContext gl = SDL_GL_CreateContext(host->sdl);
  if (!gl) {
    std::fprintf(stderr, "win32 layer: SDL_GL_CreateContext: %s\n", SDL_GetError());
    return nullptr;
  }
  // With no previous context, the null argument detaches the new one instead.
  SDL_GL_MakeCurrent(previous ? previousWindow : host->sdl, previous);
  g_contexts.push_back(std::make_unique<Context>(Context{gl}));
  return reinterpret_cast<HGLRC>(g_contexts.back().get());
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
  if (!context) {
    if (VideoStarted()) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    return TRUE;
  }
  Context* c = Find(context);
  HostWindow* host = HostForDc(dc);
  if (!c || !host || !host->formatSet || !host->sdlHasGl) return FALSE;
  // SDL reports success as 0, the reverse of BOOL.
  return SDL_GL_MakeCurrent(host->sdl, c->gl) == 0 ? TRUE : FALSE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
  Context* c = Find(context);
  if (!c) return FALSE;
  // Windows makes a deleted current context not current first.
  if (SDL_GL_GetCurrentContext() == c->gl) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
  SDL_GL_DeleteContext(c->gl);
  // Frees the record, so c dangles from here on. The search cannot miss, because Find took c from
  // this same vector.
  g_contexts.erase(std::find_if(g_contexts.begin(), g_contexts.end(),
                                [c](const std::unique_ptr<Context>& p) { return p.get() == c; }));
  return TRUE;
}

}  // extern "C"
