// The GL state machine. Every vertex is taken to clip coordinates here, in
// single precision, because GL clips each polygon against the near and far
// planes and decides its facing (and so its polygon mode) from its area in
// window coordinates. The backend is given what is left as object
// coordinates and the matrix, and transforms and rasterises them itself.
#include "platform/gl11/subset.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gl11/backend.h"
#include "platform/gl11/draw_geometry.h"
#include "platform/gl11/functions.h"
#include "platform/gl11/observer.h"
#include "platform/gl11/vertex_math.h"
#include "platform/gl_transcript.h"
#include "platform/gl_unpack.h"
#include "platform/win32.h"

namespace gl11 {
namespace {

FailureHandler g_failureHandler = nullptr;

[[noreturn]] void Unsupported(const char* function, const char* what) {
  std::string message = std::string("gl layer: ") + function + ": unsupported " + what;
  if (g_failureHandler) g_failureHandler(message);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

struct Texture {
  unsigned backend = 0;  // made by BackendTexture
  int width = 0, height = 0;
  bool hasImage = false;
  GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR;
  GLenum magFilter = GL_LINEAR;
};

struct Context {
  bool current = false;
  Matrix modelview = Identity();
  Matrix projection = Identity();
  GLenum matrixMode = GL_MODELVIEW;
  Viewport viewport;
  float clearColor[4] = {0, 0, 0, 0};
  float clearDepth = 1.0f;
  bool depthTest = false;
  GLenum depthFunc = GL_LESS;
  bool texturing = false;
  GLenum frontMode = GL_FILL;
  GLenum backMode = GL_FILL;
  std::map<GLuint, Texture> textures;
  GLuint bound = 0;
  GLuint nextName = 1;
  float s = 0, t = 0;

  // Between glBegin and glEnd.
  bool betweenBeginEnd = false;
  Matrix combined = Identity();
  Columns columns = ColumnsOf(Identity());
  ClipVertex quad[4];
  uint32_t quadIndex[4];
  int quadCount = 0;
  DrawGeometry geometry;

  // The last quad as it was resolved, for the observer: what was drawn of it
  // (the quad itself, or what clipping left, in `clipped`), its facing and
  // its mode (0 when nothing was left to draw).
  ClipVertex clipped[kMaxClippedVertices];
  const ClipVertex* drawn = nullptr;
  int drawnCount = 0;
  bool front = false;
  GLenum mode = GL_FILL;
};

Context g_context;
// The one test a call makes when nobody is watching.
Observer* g_observer = nullptr;
// The size of the drawable the context was made for: a new context's viewport.
int g_drawableWidth = 0, g_drawableHeight = 0;
bool g_drawing = true;

Matrix& CurrentMatrix() {
  return g_context.matrixMode == GL_PROJECTION ? g_context.projection : g_context.modelview;
}

void MultiplyCurrent(const Matrix& m) {
  Matrix& current = CurrentMatrix();
  current = Multiply(current, m);
}

// Calls that GL refuses between glBegin and glEnd.
void OutsideBeginEnd(const char* function) {
  if (g_context.betweenBeginEnd) Unsupported(function, "call between glBegin and glEnd");
}

Texture& TextureObject(GLuint name) { return g_context.textures[name]; }

// The backend's texture for a texture object, made with the object's filters
// the first time it is needed: the backend's own defaults need not be GL's
// (WebGL's minification filter wants mipmaps), and the default texture 0 is
// never bound by name.
unsigned BackendTexture(Texture& object) {
  if (!object.backend) {
    object.backend = backend::CreateTexture();
    backend::TextureFilters(object.backend, object.minFilter, object.magFilter);
  }
  return object.backend;
}

bool InsideDepth(const Vec4& p) { return -p.w <= p.z && p.z <= p.w; }

// Whether a polygon is front-facing: counter-clockwise in window
// coordinates. The viewport only scales the area (by a positive factor, or
// by 0 when it is empty, which makes every polygon back-facing), so the sign
// is read in normalised device coordinates.
bool FrontFacing(const ClipVertex* v, int count) {
  const Viewport& viewport = g_context.viewport;
  if (viewport.width <= 0 || viewport.height <= 0) return false;
  if (count == 4 && v[0].position.w > 0 && v[1].position.w > 0 && v[2].position.w > 0 &&
      v[3].position.w > 0) {
    // A quad's area in normalised coordinates, times the product of its four
    // w (all positive, so the sign stays): each edge's cross product of clip
    // coordinates, times the w of the two other vertices. No division.
    double area = 0;
    for (int i = 0; i < 4; ++i) {
      const Vec4& a = v[i].position;
      const Vec4& b = v[(i + 1) & 3].position;
      const double cross = double(a.x) * b.y - double(b.x) * a.y;
      area += cross * v[(i + 2) & 3].position.w * v[(i + 3) & 3].position.w;
    }
    return area > 0;
  }
  PlanePoint ndc[kMaxClippedVertices];
  for (int i = 0; i < count; ++i) {
    const double w = v[i].position.w;
    ndc[i] = PlanePoint{v[i].position.x / w, v[i].position.y / w};
  }
  return SignedArea2(ndc, count) > 0;
}

// One polygon: its facing picks the polygon mode, which decides whether it
// becomes triangles (a fan) or its edges become lines. Each edge is drawn in
// the polygon's own direction, so an edge two outlined quads share is drawn
// twice, once each way, as GL draws it: a line rasterised backwards may
// cover other pixels.
void EmitPolygon(const ClipVertex* v, const uint32_t* index, int count) {
  Context& c = g_context;
  c.front = FrontFacing(v, count);
  c.mode = c.front ? c.frontMode : c.backMode;
  c.drawn = v;
  c.drawnCount = count;
  if (c.mode == GL_FILL) c.geometry.Fan(index, count);
  else c.geometry.Outline(v, index, count);
}

void EmitQuad() {
  Context& c = g_context;
  const ClipVertex* q = c.quad;
  if (InsideDepth(q[0].position) && InsideDepth(q[1].position) && InsideDepth(q[2].position) &&
      InsideDepth(q[3].position)) {
    EmitPolygon(q, c.quadIndex, 4);
    return;
  }
  uint32_t index[kMaxClippedVertices];
  const int n = ClipDepth(q, 4, c.clipped);
  for (int i = 0; i < n; ++i) index[i] = c.geometry.Extra(c.clipped[i]);
  c.drawnCount = 0;
  c.front = false;
  c.mode = 0;
  if (n) EmitPolygon(c.clipped, index, n);
}

bool TextureComplete(const Texture& texture) {
  const bool mipmapped = texture.minFilter != GL_NEAREST && texture.minFilter != GL_LINEAR;
  return texture.hasImage && texture.width > 0 && texture.height > 0 && !mipmapped;
}

void Flush() {
  Context& c = g_context;
  if (!g_drawing) return;
  if (c.geometry.Empty()) {
    c.geometry.Discard();
    return;
  }
  unsigned texture = 0;
  if (c.texturing) {
    Texture& bound = TextureObject(c.bound);
    // GL draws as if texturing were off when the texture is incomplete.
    if (TextureComplete(bound)) texture = bound.backend;
  }
  const DrawGeometry::Draw d = c.geometry.Finish();
  backend::Draw(d.vertices, d.vertexCount, d.verticesChanged, d.indices, d.indexSize,
                d.triangleIndices, d.lineIndices, d.indicesChanged, c.combined.m, texture);
  c.geometry.AfterDraw();
}

bool IsDepthFunc(GLenum f) { return f >= GL_NEVER && f <= GL_ALWAYS; }
bool IsFilter(GLenum f) { return f == GL_NEAREST || f == GL_LINEAR; }
bool IsMipmapFilter(GLenum f) {
  return f == GL_NEAREST_MIPMAP_NEAREST || f == GL_LINEAR_MIPMAP_NEAREST ||
         f == GL_NEAREST_MIPMAP_LINEAR || f == GL_LINEAR_MIPMAP_LINEAR;
}
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

void SetFailureHandler(FailureHandler handler) { g_failureHandler = handler; }

void ResetContext(int drawableWidth, int drawableHeight) {
  g_context = Context{};
  g_context.viewport = Viewport{0, 0, drawableWidth, drawableHeight};
  g_drawableWidth = drawableWidth;
  g_drawableHeight = drawableHeight;
}

namespace {

// The program's context and its observer while another context is current.
struct SetAside {
  bool active = false;
  Context context;
  Observer* observer = nullptr;
};
SetAside g_aside;

}  // namespace

void SetContextAside() {
  if (g_aside.active) Unsupported("SetContextAside", "second context set aside");
  g_aside.active = true;
  g_aside.observer = g_observer;
  g_aside.context = std::move(g_context);
  g_context = Context{};
  g_context.current = g_aside.context.current;
  g_context.viewport = Viewport{0, 0, g_drawableWidth, g_drawableHeight};
  g_context.textures = g_aside.context.textures;
  g_context.nextName = g_aside.context.nextName;
  backend::SetViewport(0, 0, g_drawableWidth, g_drawableHeight);
  backend::SetDepthTest(false, GL_LESS);
  g_observer = nullptr;
}

void RestoreContext() {
  if (!g_aside.active) Unsupported("RestoreContext", "no context set aside");
  g_aside.active = false;
  g_context = std::move(g_aside.context);
  Context& c = g_context;
  // The backend's buffers hold the other context's last draw now.
  c.geometry.Reset();
  backend::SetViewport(c.viewport.x, c.viewport.y, c.viewport.width, c.viewport.height);
  backend::SetDepthTest(c.depthTest, c.depthFunc);
  for (auto& named : c.textures)
    if (named.second.backend)
      backend::TextureFilters(named.second.backend, named.second.minFilter, named.second.magFilter);
  g_observer = g_aside.observer;
}

// The geometry is left alone while nothing is drawn, so it still matches
// what the backend's buffers hold when drawing starts again.
void SetDrawing(bool on) { g_drawing = on; }

void SetCurrent(bool current) { g_context.current = current; }

void SetObserver(Observer* observer) { g_observer = observer; }
Observer* CurrentObserver() { return g_observer; }

// The implementations, named as the GL's functions they are.
namespace impl {

void glBegin(GLenum mode) {
  OutsideBeginEnd("glBegin");
  if (mode != GL_QUADS) Unsupported("glBegin", "primitive other than GL_QUADS");
  g_context.betweenBeginEnd = true;
  g_context.quadCount = 0;
  if (g_drawing) g_context.geometry.Begin();
  g_context.combined = Multiply(g_context.projection, g_context.modelview);
  g_context.columns = ColumnsOf(g_context.combined);
}

void glEnd() {
  if (!g_context.betweenBeginEnd) Unsupported("glEnd", "glEnd without glBegin");
  // An unfinished last quad is dropped, as GL drops it.
  g_context.betweenBeginEnd = false;
  Flush();
}

void glTexCoord2f(GLfloat s, GLfloat t) {
  g_context.s = s;
  g_context.t = t;
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  Context& c = g_context;
  if (!c.betweenBeginEnd) Unsupported("glVertex3f", "vertex outside glBegin/glEnd");
  if (!g_drawing) {
    c.quadCount = (c.quadCount + 1) & 3;
    return;
  }
  ClipVertex& v = c.quad[c.quadCount++];
  v.position = TransformPoint(c.columns, x, y, z);
  v.object[0] = x;
  v.object[1] = y;
  v.object[2] = z;
  v.s = c.s;
  v.t = c.t;
  v.edge = true;
  c.quadIndex[c.quadCount - 1] = c.geometry.Place(x, y, z, c.s, c.t);
  if (c.quadCount == 4) {
    EmitQuad();
    c.quadCount = 0;
  }
}

void glBindTexture(GLenum target, GLuint texture) {
  OutsideBeginEnd("glBindTexture");
  if (target != GL_TEXTURE_2D) Unsupported("glBindTexture", "target other than GL_TEXTURE_2D");
  TextureObject(texture);
  g_context.bound = texture;
}

void glClear(GLbitfield mask) {
  OutsideBeginEnd("glClear");
  if (mask & ~static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT))
    Unsupported("glClear", "buffer other than colour and depth");
  if (!mask || !g_drawing) return;
  backend::Clear(mask & GL_COLOR_BUFFER_BIT, mask & GL_DEPTH_BUFFER_BIT, g_context.clearColor,
                 g_context.clearDepth);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  OutsideBeginEnd("glClearColor");
  float* c = g_context.clearColor;
  c[0] = Clamp01(red);
  c[1] = Clamp01(green);
  c[2] = Clamp01(blue);
  c[3] = Clamp01(alpha);
}

void glClearDepth(GLclampd depth) {
  OutsideBeginEnd("glClearDepth");
  g_context.clearDepth = Clamp01(static_cast<float>(depth));
}

void glDepthFunc(GLenum func) {
  OutsideBeginEnd("glDepthFunc");
  if (!IsDepthFunc(func)) Unsupported("glDepthFunc", "comparison");
  g_context.depthFunc = func;
  backend::SetDepthTest(g_context.depthTest, func);
}

void glEnable(GLenum cap) {
  OutsideBeginEnd("glEnable");
  if (cap == GL_TEXTURE_2D) {
    g_context.texturing = true;
  } else if (cap == GL_DEPTH_TEST) {
    g_context.depthTest = true;
    backend::SetDepthTest(true, g_context.depthFunc);
  } else {
    Unsupported("glEnable", "capability other than GL_TEXTURE_2D and GL_DEPTH_TEST");
  }
}

void glLoadIdentity() {
  OutsideBeginEnd("glLoadIdentity");
  CurrentMatrix() = Identity();
}

void glMatrixMode(GLenum mode) {
  OutsideBeginEnd("glMatrixMode");
  if (mode != GL_MODELVIEW && mode != GL_PROJECTION)
    Unsupported("glMatrixMode", "matrix other than GL_MODELVIEW and GL_PROJECTION");
  g_context.matrixMode = mode;
}

void glPolygonMode(GLenum face, GLenum mode) {
  OutsideBeginEnd("glPolygonMode");
  if (mode != GL_FILL && mode != GL_LINE) Unsupported("glPolygonMode", "mode other than GL_FILL and GL_LINE");
  if (face == GL_FRONT || face == GL_FRONT_AND_BACK) g_context.frontMode = mode;
  if (face == GL_BACK || face == GL_FRONT_AND_BACK) g_context.backMode = mode;
  if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK)
    Unsupported("glPolygonMode", "face");
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  OutsideBeginEnd("glRotatef");
  MultiplyCurrent(Rotation(angle, x, y, z));
}

void glShadeModel(GLenum mode) {
  OutsideBeginEnd("glShadeModel");
  // No colour is ever given per vertex, so both models draw the same.
  if (mode != GL_SMOOTH && mode != GL_FLAT) Unsupported("glShadeModel", "mode");
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
  OutsideBeginEnd("glTexParameteri");
  if (target != GL_TEXTURE_2D) Unsupported("glTexParameteri", "target other than GL_TEXTURE_2D");
  Texture& object = TextureObject(g_context.bound);
  const GLenum v = static_cast<GLenum>(value);
  if (name == GL_TEXTURE_MIN_FILTER && (IsFilter(v) || IsMipmapFilter(v))) {
    object.minFilter = v;
  } else if (name == GL_TEXTURE_MAG_FILTER && IsFilter(v)) {
    object.magFilter = v;
  } else if ((name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) && v == GL_REPEAT) {
    return;  // the default; GL 1.1's other wrap, GL_CLAMP, samples a border the backend has not
  } else {
    Unsupported("glTexParameteri", "parameter or value");
  }
  if (object.backend) backend::TextureFilters(object.backend, object.minFilter, object.magFilter);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  OutsideBeginEnd("glTranslatef");
  MultiplyCurrent(Translation(x, y, z));
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  OutsideBeginEnd("glViewport");
  // GL refuses a negative size and changes nothing.
  if (width < 0 || height < 0) return;
  g_context.viewport = Viewport{x, y, width, height};
  backend::SetViewport(x, y, width, height);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  OutsideBeginEnd("gluPerspective");
  Matrix m;
  if (Perspective(fovy, aspect, zNear, zFar, &m)) MultiplyCurrent(m);
}

void glGenTextures(GLsizei n, GLuint* textures) {
  OutsideBeginEnd("glGenTextures");
  if (n < 0) return;
  // Names that glBindTexture has already made into textures are in use.
  for (GLsizei i = 0; i < n; ++i) {
    while (g_context.textures.count(g_context.nextName)) ++g_context.nextName;
    textures[i] = g_context.nextName++;
  }
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
  OutsideBeginEnd("glTexImage2D");
  if (target != GL_TEXTURE_2D) Unsupported("glTexImage2D", "target other than GL_TEXTURE_2D");
  if (level != 0) Unsupported("glTexImage2D", "mipmap level");
  if (internalFormat != 3 && internalFormat != GL_RGB)
    Unsupported("glTexImage2D", "internal format other than 3 (RGB)");
  if (format != GL_RGB || type != GL_UNSIGNED_BYTE)
    Unsupported("glTexImage2D", "pixels other than GL_RGB, GL_UNSIGNED_BYTE");
  if (border != 0) Unsupported("glTexImage2D", "border");
  if (width < 0 || height < 0) return;
  // GL_INVALID_VALUE, and GL changes nothing: a texture that never had an
  // image stays incomplete and draws as if texturing were off.
  const int maxSize = backend::MaxTextureSize();
  if (width > maxSize || height > maxSize) {
    backend::TextureTooLarge(width, height, maxSize);
    return;
  }
  Texture& object = TextureObject(g_context.bound);
  backend::TextureImage(BackendTexture(object), width, height, static_cast<const uint8_t*>(pixels),
                        glunpack::RgbImageBytes(width, height));
  object.width = width;
  object.height = height;
  object.hasImage = true;
}

}  // namespace impl

namespace {

using gltranscript::Args;
using gltranscript::ToArgs;

// Called after the call has done its work, so that the observer sees the
// quad that a glVertex3f completed.
void Report(Function function, const char* name, const Args& a, const uint8_t* pixels = nullptr,
            size_t pixelBytes = 0) {
  const Context& c = g_context;
  QuadReport quad;
  const bool completed = function == Function::glVertex3f && c.quadCount == 0 && c.current &&
                         c.betweenBeginEnd && g_drawing;
  if (completed) {
    quad.vertices = c.quad;
    quad.drawn = c.drawn;
    quad.drawnCount = c.drawnCount;
    quad.front = c.front;
    quad.mode = c.mode;
    quad.viewport = c.viewport;
    quad.depthTest = c.depthTest;
    quad.depthFunc = c.depthFunc;
    quad.clearDepth = c.clearDepth;
  }
  g_observer->Called(Call{function, name, a.values, a.count, pixels, pixelBytes,
                          completed ? &quad : nullptr});
}

}  // namespace
}  // namespace gl11

// The entry points, one for each function of the list and no other.
extern "C" {

// The arguments are gathered only while an observer is set.
#define GL_FUNCTION(name, params, args)                                                  \
  void APIENTRY name params {                                                            \
    if (gl11::g_context.current) gl11::impl::name args;                                 \
    if (gl11::g_observer) gl11::Report(gl11::Function::name, #name, gl11::ToArgs args); \
  }
#define GL_POINTER_FUNCTION(name, params, args, pointer)
#include "platform/gl_functions.inc"
#undef GL_FUNCTION
#undef GL_POINTER_FUNCTION

void APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  if (gl11::g_context.current) gl11::impl::glGenTextures(n, textures);
  if (gl11::g_observer) gl11::Report(gl11::Function::glGenTextures, "glGenTextures", gl11::ToArgs(n));
}

void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid* pixels) {
  if (gl11::g_context.current)
    gl11::impl::glTexImage2D(target, level, internalFormat, width, height, border, format, type,
                              pixels);
  if (gl11::g_observer) {
    const bool image = pixels && width > 0 && height > 0;
    gl11::Report(gl11::Function::glTexImage2D, "glTexImage2D",
                 gl11::ToArgs(target, level, internalFormat, width, height, border, format, type),
                 image ? static_cast<const uint8_t*>(pixels) : nullptr,
                 image ? glunpack::RgbImageBytes(width, height) : 0);
  }
}

}  // extern "C"
