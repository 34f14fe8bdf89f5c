// A record of GL calls as the subset took them, for a reader who wants to
// see how a frame became its picture (the page's "Look inside" panel): each
// call with its arguments as the program passed them, and each quad as the
// subset resolved it, in clip coordinates, with the facing it found and the
// polygon mode that facing chose. The subset records only while it is given
// a record, so a program that is not being looked at pays one test a call.
#pragma once

#include <stdint.h>

#include <vector>

namespace gl11 {

// The functions of the program's GL list, numbered in the list's order.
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

// One quad in `quads`: kQuadFloats floats, at these offsets. Integers and
// enumerants are stored as floats, which hold them exactly.
namespace quad {
constexpr int kLastCall = 0;   // index in `functions` of the glVertex3f that completed it
constexpr int kFront = 1;      // 1 when GL found it front-facing, else 0
constexpr int kMode = 2;       // the polygon mode that chose: GL_FILL or GL_LINE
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
  std::vector<uint8_t> functions;  // a Function a call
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

// The calls from now on go into record, until another (or null) is given.
// The record must outlive its use.
void RecordInto(FrameRecord* record);

}  // namespace gl11
