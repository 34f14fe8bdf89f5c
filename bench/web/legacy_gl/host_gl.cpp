// The web host's WGL over emscripten's legacy GL emulation: the context is
// emscripten's (emulated_gl.js), and the program's GL calls are
// library_glemu.js's own.
#include "platform/web/page.h"
#include "platform/web/web_host.h"
#include "platform/win32.h"

// GL 1.1's glClearDepth takes a double; emscripten has only GLES's float one.
extern "C" void glClearDepthf(float depth);
extern "C" void APIENTRY glClearDepth(GLclampd depth) { glClearDepthf(static_cast<float>(depth)); }

namespace host {

using namespace webhost;

bool ChoosePixelFormat(Surface*, const PixelFormat&) { return true; }
bool SetPixelFormat(Surface*, const PixelFormat&) { return true; }

Context* CreateContext(Surface* surface) {
  if (!page::CreateGlContext()) return nullptr;
  return new Context{surface};
}

// emscripten's GL has one context, current from its creation.
bool MakeCurrent(Surface*, Context*) { return true; }

void DeleteContext(Context* context) {
  page::DestroyGlContext();
  delete context;
}

}  // namespace host
