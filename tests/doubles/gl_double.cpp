/*
 * Defines the GL entry points with C linkage, so a program linked with them talks to this
 * bookkeeping instead of a driver. Each entry point goes through Handle, which tests the call
 * against the state so far, counts it, updates the state and, while recording, stores it. The
 * single State lasts as long as the process and has no lock, so tests call Reset to get a known
 * start.
 */
#include "doubles/gl_double.h"

#include <map>

#include "platform/gl_transcript.h"
#include "platform/gl_unpack.h"
#include "platform/win32.h"

namespace gldouble {
namespace {

// The functions of the list, by name, so that the rules below tell calls
// apart without comparing strings on each of them.
enum class Fn {
// The list is expanded here into enumerators and again below into definitions, so a name and its
// function cannot drift apart.
#define GL_FUNCTION(name, params, args) name,
#define GL_POINTER_FUNCTION(name, params, args, pointer) name,
#include "platform/gl_functions.inc"
#undef GL_FUNCTION
#undef GL_POINTER_FUNCTION
};

struct State {
  std::vector<Call> calls;
  // Rises while recording is off too, so it can exceed calls.size().
  size_t count = 0;
  bool recording = true;
  std::vector<Upload> uploads;
  std::vector<std::string> violations;
  bool inside = false;
  bool texturing = false;
  GLuint bound = 0;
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
void Check(Fn f, const char* name) {
  State& s = state();
  // glBegin is not among these, so a nested one leaves two violations: one from here and "glBegin
  // nested" from After.
  const bool allowedInside = f == Fn::glVertex3f || f == Fn::glTexCoord2f || f == Fn::glEnd;
  if (s.inside && !allowedInside) Violation(std::string(name) + " between glBegin and glEnd");
  if (f == Fn::glVertex3f && !s.inside) Violation("glVertex3f outside glBegin/glEnd");
}

bool BoundHasImage() {
  const State& s = state();
  const auto image = s.hasImage.find(s.bound);
  return s.bound && image != s.hasImage.end() && image->second;
}

void After(Fn f, const gltranscript::Args& a) {
  State& s = state();
  switch (f) {
    case Fn::glBegin:
      if (s.inside) Violation("glBegin nested");
      s.inside = true;
      if (s.texturing && !BoundHasImage())
        Violation("drawing with GL_TEXTURE_2D enabled and no texture image bound");
      break;
    case Fn::glEnd:
      if (!s.inside) Violation("glEnd without glBegin");
      s.inside = false;
      break;
    case Fn::glEnable:
      if (a.values[0] == GL_TEXTURE_2D) s.texturing = true;
      break;
    case Fn::glBindTexture:
      // The second argument is the texture's name; a double holds any 32-bit integer exactly, so
      // the cast restores it.
      s.bound = static_cast<GLuint>(a.values[1]);
      break;
    case Fn::glMatrixMode:
      s.matrixMode = static_cast<unsigned>(a.values[0]);
      break;
    default:
      break;
  }
}

}  // namespace

// Also switches recording back on, which ClearCalls leaves as it was.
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

using gltranscript::ToArgs;

// Check has to run before After: the other way round, a valid glBegin would set inside first and
// then be reported as a call between glBegin and glEnd.
void Handle(Fn f, const char* name, const gltranscript::Args& a) {
  Check(f, name);
  State& s = state();
  ++s.count;
  After(f, a);
  if (s.recording) s.calls.push_back(Call{name, gldouble::Args(a)});
}

}  // namespace
}  // namespace gldouble

extern "C" {

#define GL_FUNCTION(name, params, args) \
  void APIENTRY name params { gldouble::Handle(gldouble::Fn::name, #name, gldouble::ToArgs args); }
#define GL_POINTER_FUNCTION(name, params, args, pointer)
#include "platform/gl_functions.inc"
#undef GL_FUNCTION
#undef GL_POINTER_FUNCTION

void APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  gldouble::Handle(gldouble::Fn::glGenTextures, "glGenTextures", gldouble::ToArgs(n));
  // Names start at 1 because a bound name of 0 means no texture.
  for (GLsizei i = 0; i < n; ++i) textures[i] = gldouble::state().nextName++;
}

void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid* pixels) {
  gldouble::Handle(gldouble::Fn::glTexImage2D, "glTexImage2D",
                   gldouble::ToArgs(target, level, internalFormat, width, height, border, format,
                                    type));
  auto& s = gldouble::state();
  gldouble::Upload upload;
  upload.width = width;
  upload.height = height;
  if (pixels && format == GL_RGB && type == GL_UNSIGNED_BYTE && width > 0 && height > 0) {
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    // Copied, so the caller may free its buffer afterwards. For 3 x 2 pixels a row is 9 bytes,
    // padded to 12, and the last is unpadded: 12 + 9 = 21 bytes.
    upload.pixels.assign(bytes, bytes + glunpack::RgbImageBytes(width, height));
    if (s.bound) s.hasImage[s.bound] = true;
  } else {
    gldouble::Violation("glTexImage2D without RGB bytes");
  }
  // A rejected upload is kept too, with its size but no pixels, whether or not recording is on.
  s.uploads.push_back(std::move(upload));
}

}  // extern "C"
