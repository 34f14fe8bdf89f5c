// A GL that draws nothing: every function the program calls
// (platform/gl_functions.inc), doing nothing but hand out texture names.
// It is a translation unit of its own, so that a caller compiled apart
// (the benchmarks' RenderFrame) makes every call in full.
#include "platform/win32.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

extern "C" {

#define GL_FUNCTION(name, params, args) \
  void APIENTRY name params {}
#define GL_POINTER_FUNCTION(name, params, args, pointer)
#include "platform/gl_functions.inc"
#undef GL_FUNCTION
#undef GL_POINTER_FUNCTION

void APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  static GLuint next = 1;
  for (GLsizei i = 0; i < n; ++i) textures[i] = next++;
}

void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid* pixels) {}

}  // extern "C"
