// Every GL entry point of the subset reports its call to one observer, when
// one is set, as wincore's CallObserver sees the Win32 calls: each call
// once, in order, with its arguments as the program passed them and what
// the subset made of it. The transcript (transcript.h), Look inside's
// record (platform/look_inside) and a test's watcher are such observers.
// Without an observer a call costs one comparison and nothing is gathered:
// the program makes 15,499 calls a frame.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/gl11/functions.h"
#include "platform/gl11/vertex_math.h"

namespace gl11 {

// The quad that a glVertex3f completed, as the subset resolved it, while a
// context was current. Valid only during Called.
struct QuadReport {
  const ClipVertex* vertices;  // the quad's four, in clip coordinates
  // What was drawn of it: the quad itself, or what clipping to the near and
  // far planes left (drawnCount 0: nothing, and mode 0).
  const ClipVertex* drawn;
  int drawnCount;
  bool front;     // counter-clockwise in window coordinates
  unsigned mode;  // the polygon mode its facing chose: GL_FILL or GL_LINE, or 0
  Viewport viewport;  // which takes clip coordinates to window coordinates
  bool depthTest;
  unsigned depthFunc;
  float clearDepth;
};

struct Call {
  Function function;
  const char* name;     // "glVertex3f"
  const double* args;   // the numeric arguments, each widened to double
  int argCount;
  // glTexImage2D with an image: the bytes GL reads of it
  // (glunpack::RgbImageBytes); else null and 0.
  const uint8_t* pixels;
  size_t pixelBytes;
  const QuadReport* quad;  // glVertex3f that completed a quad; else null
};

class Observer {
 public:
  // After the call has done its work (so that a quad it completed is
  // resolved), or after it was ignored for want of a current context.
  virtual void Called(const Call& call) = 0;

 protected:
  ~Observer() = default;
};

// Null stops the reports. The observer must outlive its use.
void SetObserver(Observer* observer);
Observer* CurrentObserver();

}  // namespace gl11
