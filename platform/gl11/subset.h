// OpenGL 1.1 and GLU over a rasteriser (backend.h): exactly the functions in
// the program's GL list (platform/gl_functions.inc), with GL's semantics,
// and nothing else. What the WGL layer above it sees of it; observer.h is
// how anyone else may watch its calls.
#pragma once

#include <string>

namespace gl11 {

// The rendering context's state starts over (wglCreateContext); the
// viewport starts as the drawable's size, as a window's first context has it.
void ResetContext(int drawableWidth, int drawableHeight);
// GL calls do nothing while no context is current, as on Windows.
void SetCurrent(bool current);

}  // namespace gl11

namespace gl11 {

// A call or argument the subset does not implement ends the process with
// "gl layer: <function>: unsupported <what>" on stderr. A handler, when
// set, is called with that text first; it may throw instead of returning.
using FailureHandler = void (*)(const std::string& message);
void SetFailureHandler(FailureHandler handler);

}  // namespace gl11
