// The canvas's WebGL 2 context under the GL 1.1 subset (Present, the same
// for every GL, is frames.cpp's).
#include "platform/gl11/subset.h"
#include "platform/web/page.h"
#include "platform/web/web_host.h"

namespace host {

using namespace webhost;

// The canvas is double-buffered with a depth buffer of at least 16 bits,
// whatever is asked: Windows too treats the sizes as wishes.
bool ChoosePixelFormat(Surface*, const PixelFormat&) { return true; }
bool SetPixelFormat(Surface*, const PixelFormat&) { return true; }

Context* CreateContext(Surface* surface) {
  if (!page::CreateGlContext()) return nullptr;
  gl11::ResetContext(surface->width, surface->height);
  return new Context{surface};
}

bool MakeCurrent(Surface*, Context* context) {
  gl11::SetCurrent(context != nullptr);
  return true;
}

void DeleteContext(Context* context) {
  page::DestroyGlContext();
  delete context;
}

}  // namespace host
