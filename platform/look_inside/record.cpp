/*
 * Turns the GL calls reported to the recorder into flat arrays, and describes their layout as JSON
 * so that a reader can find its way in them. Called appends each call's function number and
 * arguments, and a block of kQuadFloats floats when the call carries a quad report. Description
 * gives the function declarations, the offsets within a quad's block, the byte offsets of
 * RecordView and the enumerants' values. The offsets come from the constants and the struct that
 * the C++ code uses, so a moved field is described correctly without further edits.
 */
#include "platform/look_inside/record.h"

#include <stddef.h>

#include <cstring>

#include "platform/win32.h"

namespace look_inside {

// Does nothing while no record is set. Arguments are stored end to end without a count, so a
// reader must step through them by each function's number of arguments.
void FrameRecorder::Called(const gl11::Call& call) {
  FrameRecord* r = record_;
  if (!r) return;
  // One byte a call, so the function list must stay within 256 entries.
  r->functions.push_back(static_cast<uint8_t>(call.function));
  r->args.insert(r->args.end(), call.args, call.args + call.argCount);
  const gl11::QuadReport* q = call.quad;
  if (!q) return;
  const size_t at = r->quads.size();
  // The new floats start at 0, so the polygon slots beyond drawnCount read as zeros.
  r->quads.resize(at + kQuadFloats, 0.0f);
  // Taken after the resize, which may move the array; a pointer from before it could dangle.
  float* p = r->quads.data() + at;
  // The index of the call pushed above, so the push has to come first: if this is the record's
  // fifth call, the value is 4.
  p[quad::kLastCall] = static_cast<float>(r->functions.size() - 1);
  p[quad::kFront] = q->front ? 1.0f : 0.0f;
  p[quad::kMode] = static_cast<float>(q->mode);
  p[quad::kDrawn] = static_cast<float>(q->drawnCount);
  p[quad::kViewport] = static_cast<float>(q->viewport.x);
  p[quad::kViewport + 1] = static_cast<float>(q->viewport.y);
  p[quad::kViewport + 2] = static_cast<float>(q->viewport.width);
  p[quad::kViewport + 3] = static_cast<float>(q->viewport.height);
  p[quad::kDepthTest] = q->depthTest ? 1.0f : 0.0f;
  p[quad::kDepthFunc] = static_cast<float>(q->depthFunc);
  p[quad::kClearDepth] = q->clearDepth;
  // Copies x, y, z and w together, relying on Vec4 being four floats in a row.
  for (int i = 0; i < 4; ++i)
    std::memcpy(p + quad::kVertices + 4 * i, &q->vertices[i].position, 4 * sizeof(float));
  int edges = 0;
  for (int i = 0; i < q->drawnCount; ++i) {
    std::memcpy(p + quad::kPolygon + 4 * i, &q->drawn[i].position, 4 * sizeof(float));
    // Bit i stands for the edge that starts at drawn vertex i: boundary edges from vertices 0, 1
    // and 3 give 1 + 2 + 8 = 11. So few bits are exact in a float.
    if (q->drawn[i].edge) edges |= 1 << i;
  }
  p[quad::kEdges] = static_cast<float>(edges);
}

namespace {

// The enumerants that the program's calls pass, by the names its GL
// header gives them.
struct Enumerant {
  const char* name;
  unsigned value;
};
// The # takes the argument before macro expansion, so the text stays GL_QUADS even where the
// header defines that as a macro for a number.
#define ENUMERANT(name) {#name, name}
constexpr Enumerant kEnumerants[] = {
    ENUMERANT(GL_QUADS), ENUMERANT(GL_DEPTH_BUFFER_BIT), ENUMERANT(GL_COLOR_BUFFER_BIT),
    ENUMERANT(GL_NEVER), ENUMERANT(GL_LESS), ENUMERANT(GL_EQUAL), ENUMERANT(GL_LEQUAL),
    ENUMERANT(GL_GREATER), ENUMERANT(GL_NOTEQUAL), ENUMERANT(GL_GEQUAL), ENUMERANT(GL_ALWAYS),
    ENUMERANT(GL_FRONT), ENUMERANT(GL_BACK), ENUMERANT(GL_FRONT_AND_BACK),
    ENUMERANT(GL_DEPTH_TEST), ENUMERANT(GL_TEXTURE_2D), ENUMERANT(GL_UNSIGNED_BYTE),
    ENUMERANT(GL_MODELVIEW), ENUMERANT(GL_PROJECTION), ENUMERANT(GL_RGB), ENUMERANT(GL_RGBA),
    ENUMERANT(GL_POINT), ENUMERANT(GL_LINE), ENUMERANT(GL_FILL), ENUMERANT(GL_FLAT),
    ENUMERANT(GL_SMOOTH), ENUMERANT(GL_NEAREST), ENUMERANT(GL_LINEAR),
    ENUMERANT(GL_NEAREST_MIPMAP_NEAREST), ENUMERANT(GL_LINEAR_MIPMAP_NEAREST),
    ENUMERANT(GL_NEAREST_MIPMAP_LINEAR), ENUMERANT(GL_LINEAR_MIPMAP_LINEAR),
    ENUMERANT(GL_TEXTURE_MAG_FILTER), ENUMERANT(GL_TEXTURE_MIN_FILTER),
    ENUMERANT(GL_TEXTURE_WRAP_S), ENUMERANT(GL_TEXTURE_WRAP_T), ENUMERANT(GL_CLAMP),
    ENUMERANT(GL_REPEAT),
};
#undef ENUMERANT

// Writes one "name":value pair. Pass last for an object's final field, since JSON allows no comma
// before the closing brace. The name is not escaped.
void Field(std::string* out, const char* name, long value, bool last = false) {
  *out += '"';
  *out += name;
  *out += "\":";
  *out += std::to_string(value);
  if (!last) *out += ',';
}

std::string Describe() {
  std::string out = "{\"functions\":[";
  const char* line = gl11::FunctionDeclarations();
  bool first = true;
  while (*line) {
    // Each declaration, the last included, must end in a newline: end is used without a test for
    // null.
    const char* end = std::strchr(line, '\n');
    if (!first) out += ',';
    first = false;
    out += '"';
    out.append(line, end - line);
    out += '"';
    line = end + 1;
  }
  out += "],\"quad\":{";
  Field(&out, "floats", kQuadFloats);
  Field(&out, "lastCall", quad::kLastCall);
  Field(&out, "front", quad::kFront);
  Field(&out, "mode", quad::kMode);
  Field(&out, "drawn", quad::kDrawn);
  Field(&out, "edges", quad::kEdges);
  Field(&out, "viewport", quad::kViewport);
  Field(&out, "depthTest", quad::kDepthTest);
  Field(&out, "depthFunc", quad::kDepthFunc);
  Field(&out, "clearDepth", quad::kClearDepth);
  Field(&out, "vertices", quad::kVertices);
  Field(&out, "polygon", quad::kPolygon);
  Field(&out, "maxDrawn", quad::kMaxDrawn, true);
  // Byte offsets of RecordView's fields, each a 32-bit integer or pointer.
  out += "},\"recordView\":{";
  Field(&out, "bytes", sizeof(RecordView));
  Field(&out, "frame", offsetof(RecordView, frame));
  Field(&out, "calls", offsetof(RecordView, calls));
  Field(&out, "functions", offsetof(RecordView, functions));
  Field(&out, "argCount", offsetof(RecordView, argCount));
  Field(&out, "args", offsetof(RecordView, args));
  Field(&out, "quads", offsetof(RecordView, quads));
  Field(&out, "quadFloats", offsetof(RecordView, quadFloats), true);
  out += "},\"enums\":{";
  // Starts the comma handling afresh for the enumerants, as the function list above left first
  // false.
  first = true;
  for (const Enumerant& e : kEnumerants) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += e.name;
    out += "\":";
    out += std::to_string(e.value);
  }
  out += "}}";
  return out;
}

}  // namespace

const std::string& Description() {
  // Made once and kept, so pointers into the string stay valid for later callers.
  static const std::string description = Describe();
  return description;
}

}  // namespace look_inside
