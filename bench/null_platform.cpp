// The platform the scene's objects link against in the benchmarks: every GL
// function the program calls, doing nothing. It lives in a translation unit
// of its own (and the build uses no link-time optimisation), so the compiler
// has to make every call RenderFrame makes and cannot fold any away.
#include <stdlib.h>

#include "platform/win32.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

extern "C" {

#define GL_FUNCTION(name, params, args) \
  void APIENTRY name params {}
#define GL_POINTER_FUNCTION(name, params, args, pointer) \
  void APIENTRY name params {}
#include "platform/gl_functions.inc"
#undef GL_FUNCTION
#undef GL_POINTER_FUNCTION

// Scene set-up names it for a missing texture; no benchmark gets there.
void WINAPI ExitProcess(UINT exitCode) { _Exit(static_cast<int>(exitCode)); }

}  // extern "C"
