/*
 * Builds, once, the JSON text that tells a reader in another language how a frame record is laid
 * out. Build() joins three parts in order: the function declarations, the quad's field offsets and
 * the GL enumerants by value. Offsets and enumerants come from the C++ constants themselves, so a
 * changed constant reaches the reader without an edit here. DescriptionJson() keeps the finished
 * string and hands out a pointer into it.
 */
#include "platform/look_inside/record_description.h"

#include <string>

#include "platform/gl11/frame_record.h"
#include "platform/gl_unpack.h"
#include "platform/win32.h"

namespace look_inside {

namespace {

// Build() writes the name between quotes without escaping it, so it must hold no quote or
// backslash.
struct Named {
  const char* name;
  unsigned value;
};

// The name is the header's own macro, so a value cannot drift from it.
#define NAMED(e) {#e, e}
// Every enumerant the program's GL list takes from it, and the bits of
// glClear's mask.
constexpr Named kEnums[] = {
    NAMED(GL_QUADS), NAMED(GL_COLOR_BUFFER_BIT), NAMED(GL_DEPTH_BUFFER_BIT),
    NAMED(GL_NEVER), NAMED(GL_LESS), NAMED(GL_EQUAL), NAMED(GL_LEQUAL),
    NAMED(GL_GREATER), NAMED(GL_NOTEQUAL), NAMED(GL_GEQUAL), NAMED(GL_ALWAYS),
    NAMED(GL_FRONT), NAMED(GL_BACK), NAMED(GL_FRONT_AND_BACK),
    NAMED(GL_DEPTH_TEST), NAMED(GL_TEXTURE_2D), NAMED(GL_UNSIGNED_BYTE),
    NAMED(GL_MODELVIEW), NAMED(GL_PROJECTION), NAMED(GL_RGB), NAMED(GL_RGBA),
    NAMED(GL_POINT), NAMED(GL_LINE), NAMED(GL_FILL), NAMED(GL_FLAT), NAMED(GL_SMOOTH),
    NAMED(GL_NEAREST), NAMED(GL_LINEAR), NAMED(GL_NEAREST_MIPMAP_NEAREST),
    NAMED(GL_LINEAR_MIPMAP_NEAREST), NAMED(GL_NEAREST_MIPMAP_LINEAR),
    NAMED(GL_LINEAR_MIPMAP_LINEAR), NAMED(GL_TEXTURE_MAG_FILTER),
    NAMED(GL_TEXTURE_MIN_FILTER), NAMED(GL_TEXTURE_WRAP_S), NAMED(GL_TEXTURE_WRAP_T),
    NAMED(GL_CLAMP), NAMED(GL_REPEAT),
};
#undef NAMED

// Escapes only quotes and backslashes; a newline never gets here, because Build() cuts the
// declarations at each one.
void AppendQuoted(std::string* out, const char* text, size_t length) {
  out->push_back('"');
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '"' || text[i] == '\\') out->push_back('\\');
    out->push_back(text[i]);
  }
  out->push_back('"');
}

std::string Build() {
  namespace q = gl11::quad;
  std::string out = "{\"functions\":[";
  const char* line = gl11::FunctionDeclarations();
  for (bool first = true; *line; first = false) {
    const char* end = line;
    while (*end && *end != '\n') ++end;
    if (!first) out += ',';
    AppendQuoted(&out, line, static_cast<size_t>(end - line));
    // Steps over the newline but stays on the terminator, so "a\nb" and "a\nb\n" both give two
    // entries.
    line = *end ? end + 1 : end;
  }
  out += "],\"quad\":{\"floats\":" + std::to_string(gl11::kQuadFloats);
  const Named offsets[] = {
      {"lastCall", q::kLastCall}, {"front", q::kFront}, {"mode", q::kMode},
      {"drawn", q::kDrawn}, {"edges", q::kEdges}, {"viewport", q::kViewport},
      {"depthTest", q::kDepthTest}, {"depthFunc", q::kDepthFunc},
      {"clearDepth", q::kClearDepth}, {"vertices", q::kVertices}, {"polygon", q::kPolygon},
  };
  for (const Named& n : offsets) out += ",\"" + std::string(n.name) + "\":" + std::to_string(n.value);
  out += "},\"enums\":{";
  // Unlike the offsets, which follow "floats" and can all lead with a comma, the first enumerant
  // has nothing before it.
  bool first = true;
  for (const Named& n : kEnums) {
    out += (first ? "\"" : ",\"") + std::string(n.name) + "\":" + std::to_string(n.value);
    first = false;
  }
  out += "}}";
  return out;
}

}  // namespace

const char* DescriptionJson() {
  static const std::string json = Build();
  return json.c_str();
}

size_t TextureBytes(int width, int height) { return glunpack::RgbImageBytes(width, height); }

}  // namespace look_inside
