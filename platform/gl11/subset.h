// OpenGL 1.1 and GLU over a rasteriser (backend.h): exactly the functions in
// the program's GL list (platform/gl_functions.inc), with GL's semantics,
// and nothing else. What the WGL layer above it and the tests see of it.
#pragma once

#include <string>

namespace gl11 {

// The rendering context's state starts over (wglCreateContext); the
// viewport starts as the drawable's size, as a window's first context has it.
void ResetContext(int drawableWidth, int drawableHeight);
// GL calls do nothing while no context is current, as on Windows.
void SetCurrent(bool current);

// Test hook: while on, every call is appended to the transcript, one line
// each (gl_transcript.h).
void SetRecording(bool on);
const std::string& Transcript();

}  // namespace gl11

namespace gl11 {

// A call or argument the subset does not implement ends the process with
// "gl layer: <function>: unsupported <what>" on stderr. Tests may set a
// handler that is called with that text first (and throws).
using FailureHandler = void (*)(const std::string& message);
void SetFailureHandler(FailureHandler handler);

}  // namespace gl11
