// The functions of the program's GL list (platform/gl_functions.inc) as
// numbers and as text, for whoever reports or records calls to them.
#pragma once

#include <stdint.h>

namespace gl11 {

// Numbered in the list's order.
enum class Function : uint8_t {
#define GL_FUNCTION(name, params, args) name,
#define GL_POINTER_FUNCTION(name, params, args, pointer) name,
#include "platform/gl_functions.inc"
#undef GL_FUNCTION
#undef GL_POINTER_FUNCTION
  kCount
};

// Each function as its list declares it, "glBegin(GLenum mode)", a line
// each, in Function's order.
const char* FunctionDeclarations();

}  // namespace gl11
