/*
 * Stands in for OpenGL: each GL function defined here passes its name and numeric arguments to
 * Handle, which checks the call against the state left by earlier ones, then updates that state
 * and records the call. Broken rules are collected as text and do not stop the program. It all
 * lives in one State object, which Reset replaces whole and ClearCalls empties only of its
 * records.
 */
#include "doubles/gl_double.h"

#include <map>

#include "platform/gl_transcript.h"
#include "platform/gl_unpack.h"
#include "platform/win32.h"

namespace gldouble {
namespace {

struct State {
  std::vector<Call> calls;
  size_t count = 0;
  bool recording = true;
  std::vector<Upload> uploads;
  std::vector<std::string> violations;
  bool inside = false;
  bool texturing = false;
  GLuint bound = 0;
  // Starts at 1 because GL keeps name 0 for the default texture; a bound of 0 here means no named
  // texture.
  GLuint nextName = 1;
  std::map<GLuint, bool> hasImage;
  unsigned matrixMode = GL_MODELVIEW;
};

State& state() {
  static State s;
  return s;
}

void Violation(const std::string& what) { state().violations.push_back(what); }

// Rules shared by every call; the rules of single functions follow in the
// definitions below.
void Check(const char* name) {
  State& s = state();
  const std::string n = name;
  const bool allowedInside = n == "glVertex3f" || n == "glTexCoord2f" || n == "glEnd";
  if (s.inside && !allowedInside) Violation(n + " between glBegin and glEnd");
  if (n == "glVertex3f" && !s.inside) Violation("glVertex3f outside glBegin/glEnd");
}

// Runs after Check has judged the call against the old state. A glBegin inside an open pair
// therefore adds two violations, one from Check and "glBegin nested" here.
void After(const char* name, const std::vector<double>& a) {
  State& s = state();
  const std::string n = name;
  if (n == "glBegin") {
    if (s.inside) Violation("glBegin nested");
    s.inside = true;
    if (s.texturing && !(s.bound && s.hasImage[s.bound]))
      Violation("drawing with GL_TEXTURE_2D enabled and no texture image bound");
  } else if (n == "glEnd") {
    if (!s.inside) Violation("glEnd without glBegin");
    s.inside = false;
  } else if (n == "glEnable" && a[0] == GL_TEXTURE_2D) {
    s.texturing = true;
  } else if (n == "glBindTexture") {
    s.bound = static_cast<GLuint>(a[1]);
  } else if (n == "glMatrixMode") {
    s.matrixMode = static_cast<unsigned>(a[0]);
  }
}

}  // namespace

void Reset() { state() = State{}; }

void ClearCalls() {
  State& s = state();
  s.calls.clear();
  s.count = 0;
  s.uploads.clear();
  s.violations.clear();
}
void SetRecording(bool on) { state().recording = on; }
const std::vector<Call>& Calls() { return state().calls; }
size_t CallCount() { return state().count; }
const std::vector<Upload>& Uploads() { return state().uploads; }
const std::vector<std::string>& Violations() { return state().violations; }
bool InsideBeginEnd() { return state().inside; }
unsigned MatrixMode() { return state().matrixMode; }

}  // namespace gldouble

namespace gldouble {
namespace {

using gltranscript::Args;
using gltranscript::ToArgs;

void Handle(const char* name, const Args& a) {
  Check(name);
  State& s = state();
  ++s.count;
  std::vector<double> values(a.values, a.values + a.count);
  After(name, values);
  // After has read the values by now, so they can be moved. The count above grows even when
  // recording is off.
  if (s.recording) s.calls.push_back(Call{name, std::move(values)});
}

}  // namespace
}  // namespace gldouble

extern "C" {

#define GL_FUNCTION(name, params, args) \
  void APIENTRY name params { gldouble::Handle(#name, gldouble::ToArgs args); }
// Expands to nothing, so an entry listed this way gets no body from the include; the functions
// below it are written out by hand.
#define GL_POINTER_FUNCTION(name, params, args, pointer)
#include "platform/gl_functions.inc"
#undef GL_FUNCTION
#undef GL_POINTER_FUNCTION

void APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  gldouble::Handle("glGenTextures", gldouble::ToArgs(n));
  for (GLsizei i = 0; i < n; ++i) textures[i] = gldouble::state().nextName++;
}

void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid* pixels) {
  gldouble::Handle("glTexImage2D", gldouble::ToArgs(target, level, internalFormat, width,
                                                    height, border, format, type));
  auto& s = gldouble::state();
  gldouble::Upload upload;
  upload.width = width;
  upload.height = height;
  if (pixels && format == GL_RGB && type == GL_UNSIGNED_BYTE && width > 0 && height > 0) {
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    // Rows are padded to 4 bytes except the last: a 3 × 2 image has 9-byte rows, so 12 + 9 = 21
    // bytes are copied.
    upload.pixels.assign(bytes, bytes + glunpack::RgbImageBytes(width, height));
    if (s.bound) s.hasImage[s.bound] = true;
  } else {
    gldouble::Violation("glTexImage2D without RGB bytes");
  }
  // Reached without usable bytes too: such a call leaves an Upload with its size and no pixels.
  // Switching recording off does not affect this list.
  s.uploads.push_back(std::move(upload));
}

}  // extern "C"
