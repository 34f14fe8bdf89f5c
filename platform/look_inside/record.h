// A frame's GL calls as Look inside keeps them, for a reader who wants to
// see how the frame became its picture: each call with its arguments as the
// program passed them, and each quad as the subset resolved it, in clip
// coordinates, with the facing it found and the polygon mode that facing
// chose. A FrameRecorder is the GL subset's observer (gl11/observer.h)
// that writes one; nothing is written while it is not the observer.
//
// The panel's JavaScript reads the layout below from Description() (one
// JSON text), never from a copy of its own (README.md).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/gl11/functions.h"
#include "platform/gl11/observer.h"

namespace look_inside {

// One quad in `quads`: kQuadFloats floats, at these offsets. Integers and
// enumerants are stored as floats, which hold them exactly.
namespace quad {
constexpr int kLastCall = 0;   // index in `functions` of the glVertex3f that completed it
constexpr int kFront = 1;      // 1 when GL found it front-facing, else 0
constexpr int kMode = 2;       // the polygon mode that chose: GL_FILL or GL_LINE, 0 for none
constexpr int kDrawn = 3;      // vertices of the polygon drawn: 4, more or fewer after
                               // clipping to the near and far planes, 0 for none
constexpr int kEdges = 4;      // bit i: the drawn polygon's edge from vertex i is a boundary edge
constexpr int kViewport = 5;   // x, y, width, height
constexpr int kDepthTest = 9;  // 1 when enabled
constexpr int kDepthFunc = 10;
constexpr int kClearDepth = 11;
constexpr int kVertices = 12;  // the quad's four vertices in clip coordinates: x, y, z, w each
constexpr int kPolygon = 28;   // the drawn polygon's vertices, the same way (at most 6)
constexpr int kMaxDrawn = 6;
}  // namespace quad
constexpr int kQuadFloats = quad::kPolygon + 4 * quad::kMaxDrawn;

struct FrameRecord {
  std::vector<uint8_t> functions;  // a gl11::Function a call
  std::vector<double> args;        // every call's numeric arguments, widened, one after another
  std::vector<float> quads;        // kQuadFloats a quad, in the order GL drew them

  // Empty, keeping the storage, so that a record written every frame
  // allocates nothing once it has grown to a frame.
  void Clear() {
    functions.clear();
    args.clear();
    quads.clear();
  }
};

// What the panel's JavaScript reads of a record (flagdemo_look_inside_record):
// pointers into the program's memory and their lengths, valid until the
// program runs again. 32-bit fields, each at the byte offset that
// Description() gives.
struct RecordView {
  int32_t frame;  // the frame whose calls these are; 0 for the set-up, or none
  int32_t calls;
  const uint8_t* functions;
  int32_t argCount;
  const double* args;
  int32_t quads;
  const float* quadFloats;
};

// Appends each call it observes to the record it is given (none: nothing).
class FrameRecorder final : public gl11::Observer {
 public:
  void WriteInto(FrameRecord* record) { record_ = record; }
  void Called(const gl11::Call& call) override;

 private:
  FrameRecord* record_ = nullptr;
};

// What a record holds, as a reader in another language needs it: the
// functions' declarations in gl11::Function's order, the quad's offsets
// above, the names of the enumerants that the program's calls pass, and
// the layout of RecordView. JSON, made once.
const std::string& Description();

}  // namespace look_inside
