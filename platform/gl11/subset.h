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

// A context of its own for drawing between two of the program's frames (Look
// inside draws a recorded frame again while the program is held in
// SwapBuffers). SetContextAside puts the program's context, and the
// observer watching it, away and makes current a new context with a new
// context's state and viewport, sharing the program's texture objects as
// wglShareLists would; RestoreContext brings the program's back and sets
// the backend's state (viewport, depth test, texture filters, what its
// buffers hold) to it again, so the program's next frame draws as if
// nothing had come between. Not nested; the calls between are reported
// only to an observer set meanwhile.
void SetContextAside();
void RestoreContext();

// While off, the subset keeps GL's state through every call but gives the
// backend nothing to clear or draw (and leaves a quad's vertices
// untransformed): the page runs the program to a frame without drawing the
// frames on the way. On again, the next frame draws in full.
void SetDrawing(bool on);

}  // namespace gl11

namespace gl11 {

// A call or argument the subset does not implement ends the process with
// "gl layer: <function>: unsupported <what>" on stderr. A handler, when
// set, is called with that text first; it may throw instead of returning.
using FailureHandler = void (*)(const std::string& message);
void SetFailureHandler(FailureHandler handler);

}  // namespace gl11
