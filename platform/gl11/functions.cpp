/*
 * Expands the GL list into adjacent string literals, which the compiler joins into one static
 * text.
 */
#include "platform/gl11/functions.h"

namespace gl11 {

const char* FunctionDeclarations() {
  return
#define GL_FUNCTION(name, params, args) #name #params "\n"
#define GL_POINTER_FUNCTION(name, params, args, pointer) #name #params "\n"
#include "platform/gl_functions.inc"
#undef GL_FUNCTION
#undef GL_POINTER_FUNCTION
      ;
}

}  // namespace gl11
