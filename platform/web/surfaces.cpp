// The page as the host's one surface: the canvas stands for the window and
// the document's title for its title. The process's box and its end.
#include "platform/web/page.h"
#include "platform/web/web_host.h"

namespace webhost {
namespace {

host::Surface* g_surface = nullptr;

}  // namespace

host::Surface* TheSurface() { return g_surface; }

}  // namespace webhost

namespace host {

// The page has one canvas, at its top left, and the canvas one WebGL
// context, without a stencil buffer.
const Limits kLimits = [] {
  Limits limits;
  limits.oneSurface = true;
  limits.surfaceAtOrigin = true;
  limits.noStencil = true;
  limits.oneContext = true;
  return limits;
}();

Surface* MakeSurface(const SurfaceRequest& request) {
  // The window has its size and title before WM_CREATE reaches it, as on
  // Windows.
  webhost::page::SetCanvas(request.width, request.height, false);
  webhost::page::SetTitle(request.title);
  webhost::g_surface = new Surface{request.width, request.height};
  return webhost::g_surface;
}

bool ShowSurface(Surface* surface, bool visible) {
  webhost::page::SetCanvas(surface->width, surface->height, visible);
  return true;
}

// The page's keys reach the program wherever the focus is; the canvas
// takes it as the window would, so that it is not left on nothing.
void FocusSurface(Surface*) { webhost::page::FocusCanvas(); }

// The page keeps the title, to say whose run it shows.
void DestroySurface(Surface* surface) {
  webhost::page::SetCanvas(0, 0, false);
  if (surface == webhost::g_surface) webhost::g_surface = nullptr;
  delete surface;
}

void ShowMessageBox(const char* caption, const char* text) {
  webhost::page::MessageBox(caption, text);
}

void Finish() { webhost::page::End(); }

// The page shows the exit code and lets go of the program's instance, which
// holds everything the process had.
void EndProcess(UINT code) { webhost::page::EndProcess(static_cast<int>(code)); }

}  // namespace host
