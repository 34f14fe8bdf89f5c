// The GL 1.1 subset against GL's definitions, where its arithmetic can go
// wrong: the rotation and perspective matrices, the order in which matrices
// compose, each polygon's facing and with it its polygon mode, and clipping
// at the near and far planes; and its state as the backend receives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>
#include <stdexcept>
#include <string>

#include "platform/gl11/observer.h"
#include "platform/gl11/transcript.h"
#include "platform/look_inside/record.h"
#include "platform/gl11/vertex_math.h"
#include "platform/gl11/subset.h"
#include "platform/win32.h"
#include "gl11/recording_backend.h"

namespace {

using gl11::Matrix;
using gl11::Vec4;

constexpr double kPi = 3.14159265358979323846;

float At(const Matrix& m, int row, int column) { return m.m[column * 4 + row]; }

class GlSubset : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_backend::Reset();
    gl11::SetFailureHandler([](const std::string& message) { throw std::runtime_error(message); });
    gl11::ResetContext(640, 480);
    gl11::SetCurrent(true);
  }
  void TearDown() override { gl11::SetCurrent(false); }

  // One quad through the program's own path; returns the draw it made.
  static recording_backend::Draw DrawQuad(const float (*corners)[3]) {
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) glVertex3f(corners[i][0], corners[i][1], corners[i][2]);
    glEnd();
    const auto& draws = recording_backend::log().draws;
    return draws.empty() ? recording_backend::Draw{} : draws.back();
  }

  // Vertex v of a draw in clip coordinates, as the GPU will place it.
  static Vec4 ClipOf(const recording_backend::Draw& draw, int v) {
    const float* p = &draw.vertices[v * 5];
    Matrix m;
    for (int i = 0; i < 16; ++i) m.m[i] = draw.transform[i];
    return gl11::Transform(m, Vec4{p[0], p[1], p[2], 1.0f});
  }

  static std::string FailureOf(void (*call)()) {
    try {
      call();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }
};

TEST(GlMath, RotationIsTheAxisAngleMatrixOfTheNormalisedAxis) {
  struct Case {
    float angle, x, y, z;
  };
  const Case cases[] = {{90, 0, 0, 1}, {30, 1, 0, 0}, {-45, 0, 2, 0}, {123.4f, 1, 2, 3}, {0.3f, 1, 0, 0}};
  for (const Case& c : cases) {
    const double length = std::sqrt(double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z);
    const double u[3] = {c.x / length, c.y / length, c.z / length};
    const double a = c.angle * kPi / 180.0, cs = std::cos(a), sn = std::sin(a);
    const Matrix m = gl11::Rotation(c.angle, c.x, c.y, c.z);
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) {
        // R = cos·I + sin·[u]× + (1 − cos)·u uᵀ
        double expected = (1 - cs) * u[r] * u[col] + (r == col ? cs : 0);
        const int k = 3 - r - col;
        if (r != col) expected += ((col - r + 3) % 3 == 1 ? -1 : 1) * sn * u[k];
        EXPECT_EQ(At(m, r, col), static_cast<float>(expected))
            << "angle " << c.angle << " element " << r << "," << col;
      }
    EXPECT_EQ(At(m, 3, 3), 1.0f);
  }
  // A quarter turn about z takes x to y, counter-clockwise.
  const Vec4 turned = gl11::Transform(gl11::Rotation(90, 0, 0, 1), Vec4{1, 0, 0, 1});
  EXPECT_NEAR(turned.x, 0, 1e-7);
  EXPECT_EQ(turned.y, 1.0f);
  // No turn is exactly no turn, as the program's first frame draws it.
  const Matrix none = gl11::Rotation(0, 1, 0, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(none.m[i], gl11::Identity().m[i]);
}

TEST(GlMath, PerspectiveIsGluPerspectivesMatrixAndLeavesDegenerateCallsAlone) {
  Matrix m;
  const double near = static_cast<double>(0.1f), far = 100.0, aspect = 640.0 / 480.0;
  ASSERT_TRUE(gl11::Perspective(45.0, aspect, near, far, &m));
  const double f = 1.0 / std::tan(22.5 * kPi / 180.0);
  EXPECT_FLOAT_EQ(At(m, 0, 0), static_cast<float>(f / aspect));
  EXPECT_FLOAT_EQ(At(m, 1, 1), static_cast<float>(f));
  EXPECT_EQ(At(m, 2, 2), static_cast<float>((far + near) / (near - far)));
  EXPECT_EQ(At(m, 2, 3), static_cast<float>(2 * far * near / (near - far)));
  EXPECT_EQ(At(m, 3, 2), -1.0f);
  EXPECT_EQ(At(m, 3, 3), 0.0f);
  // The near plane maps to depth −1 and the far plane to +1.
  for (const double z : {near, far}) {
    const Vec4 clip = gl11::Transform(m, Vec4{0, 0, static_cast<float>(-z), 1});
    EXPECT_NEAR(clip.z / clip.w, z == near ? -1.0 : 1.0, 1e-5);
  }
  EXPECT_FALSE(gl11::Perspective(45.0, 0.0, near, far, &m));  // a 0 × 0 window
  EXPECT_FALSE(gl11::Perspective(0.0, aspect, near, far, &m));
  EXPECT_FALSE(gl11::Perspective(45.0, aspect, 1.0, 1.0, &m));
}

TEST(GlMath, TransformPointIsTransformToTheBit) {
  // The program's own kind of matrix (projection · translation · three
  // turns), one with a row of zeros that sums -0 terms, and awkward values.
  Matrix projection;
  ASSERT_TRUE(gl11::Perspective(45.0, 640.0 / 480.0, 0.1f, 100.0, &projection));
  Matrix program = gl11::Multiply(projection, gl11::Translation(0, 0, -12));
  for (const auto& [angle, axis] : {std::pair{31.5f, 0}, {-200.2f, 1}, {1234.8f, 2}})
    program = gl11::Multiply(program, gl11::Rotation(angle, axis == 0, axis == 1, axis == 2));
  Matrix zeros = gl11::Identity();
  zeros.m[0] = -0.0f;
  zeros.m[5] = 0.0f;
  Matrix awkward;
  for (int i = 0; i < 16; ++i) awkward.m[i] = (i % 2 ? -1 : 1) * (1.0f / 3 + i * 1e7f) * (i % 5 ? 1 : 1e-30f);
  const Matrix matrices[] = {program, zeros, awkward, gl11::Rotation(0.3f, 1, 2, 3)};
  const float points[][3] = {{-4.4f, -4.4f, 0.0f}, {4.8f, 4.6f, -0.9980267f}, {-0.0f, 0.0f, -0.0f},
                             {1e-20f, -3e30f, 7.25f}, {0.2f, -2.6f, 0.58778524f}};
  for (const Matrix& m : matrices)
    for (const auto& p : points) {
      const Vec4 expected = gl11::Transform(m, Vec4{p[0], p[1], p[2], 1.0f});
      const Vec4 actual = gl11::TransformPoint(gl11::ColumnsOf(m), p[0], p[1], p[2]);
      EXPECT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0)
          << "point " << p[0] << ", " << p[1] << ", " << p[2];
    }
}

TEST_F(GlSubset, MatricesComposeAsGlMultipliesThemTranslationAfterRotation) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 0, 0);
  glRotatef(90, 0, 0, 1);
  // The vertex is turned first, then moved: (1, 0) → (0, 1) → (1, 1).
  const float quad[4][3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  const auto draw = DrawQuad(quad);
  ASSERT_GE(draw.vertices.size(), 5u);
  const Vec4 clip = ClipOf(draw, 0);
  EXPECT_NEAR(clip.x, 1, 1e-6);
  EXPECT_NEAR(clip.y, 1, 1e-6);
  EXPECT_EQ(clip.w, 1.0f);
}

// Seen from the front (+z towards the viewer), counter-clockwise is the
// front face. The program's quads run clockwise: their back faces.
TEST_F(GlSubset, FacingFollowsTheSignedAreaInWindowCoordinatesAndPicksThePolygonMode) {
  const float counterClockwise[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  const float clockwise[4][3] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  // No area: not counter-clockwise, so a back face, as Mesa takes it.
  const float flat[4][3] = {{-0.5f, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}};
  struct Case {
    const char* name;
    const float (*quad)[3];
    GLenum frontMode, backMode;
    int triangles, lines;
  };
  const Case cases[] = {
      {"ccw, front lines", counterClockwise, GL_LINE, GL_FILL, 0, 8},
      {"cw, back filled", clockwise, GL_LINE, GL_FILL, 6, 0},
      {"ccw, front filled", counterClockwise, GL_FILL, GL_LINE, 6, 0},
      {"cw, back lines", clockwise, GL_FILL, GL_LINE, 0, 8},
      {"no area, back filled", flat, GL_LINE, GL_FILL, 6, 0},
      {"no area, back lines", flat, GL_FILL, GL_LINE, 0, 8},
  };
  for (const Case& c : cases) {
    glPolygonMode(GL_BACK, c.backMode);
    glPolygonMode(GL_FRONT, c.frontMode);
    const auto draw = DrawQuad(c.quad);
    EXPECT_EQ(draw.triangleVertices, c.triangles) << c.name;
    EXPECT_EQ(draw.lineVertices, c.lines) << c.name;
  }
  // Turned half round about y, the clockwise quad shows its front.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glPolygonMode(GL_FRONT, GL_LINE);
  glRotatef(180, 0, 1, 0);
  EXPECT_EQ(DrawQuad(clockwise).lineVertices, 8);
}

// GL_INVALID_VALUE: a negative size changes nothing, neither the backend's
// viewport nor the facing that the viewport's size takes part in.
TEST_F(GlSubset, ANegativeViewportIsRefusedAndChangesNothing) {
  glViewport(0, 0, 100, 50);
  const int calls = recording_backend::log().viewportCalls;
  glViewport(10, 10, -1, 50);
  glViewport(10, 10, 100, -50);
  EXPECT_EQ(recording_backend::log().viewportCalls, calls);
  const int* v = recording_backend::log().viewport;
  EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{0, 0, 100, 50}));
  const float counterClockwise[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  glPolygonMode(GL_FRONT, GL_LINE);
  EXPECT_EQ(DrawQuad(counterClockwise).lineVertices, 8) << "still a front face";
}

// Look inside's record, the subset's observer: each call with its
// arguments as passed, and each quad as the subset resolved it: the call
// that completed it, its vertices in clip coordinates, the facing found and
// the mode it chose, the polygon drawn after clipping, the state it was
// drawn with. Nothing is recorded while it is not the observer.
TEST_F(GlSubset, ARecordHoldsTheCallsAndEachQuadAsTheSubsetResolvedIt) {
  namespace q = look_inside::quad;
  constexpr int kQuadFloats = look_inside::kQuadFloats;
  glMatrixMode(GL_PROJECTION);
  gluPerspective(45.0, 640.0 / 480.0, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
  glPolygonMode(GL_BACK, GL_FILL);
  glPolygonMode(GL_FRONT, GL_LINE);
  look_inside::FrameRecord record;
  look_inside::FrameRecorder recorder;
  recorder.WriteInto(&record);
  gl11::SetObserver(&recorder);
  glLoadIdentity();
  glTranslatef(0, 0, -3);
  const float clockwise[4][3] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  const float counterClockwise[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  // Reaching from in front of the eye to behind it: clipped at the near plane.
  const float reaching[4][3] = {{-1, -1, 2}, {1, -1, 2}, {1, -0.5f, 4}, {-1, -0.5f, 4}};
  glBegin(GL_QUADS);
  for (const auto* quad : {clockwise, counterClockwise, reaching})
    for (int i = 0; i < 4; ++i) {
      glTexCoord2f(0.25f * i, 1);
      glVertex3f(quad[i][0], quad[i][1], quad[i][2]);
    }
  glEnd();
  gl11::SetObserver(nullptr);
  glLoadIdentity();

  using F = gl11::Function;
  ASSERT_EQ(record.functions.size(), 2u + 3 * 8 + 2);
  EXPECT_EQ(F(record.functions[0]), F::glLoadIdentity);
  EXPECT_EQ(F(record.functions[1]), F::glTranslatef);
  EXPECT_EQ(F(record.functions[3]), F::glTexCoord2f);
  EXPECT_EQ(F(record.functions[4]), F::glVertex3f);
  EXPECT_EQ(F(record.functions.back()), F::glEnd);
  // glTranslatef's three, glBegin's one, then the quads' texture
  // coordinates and vertices, two and three a call, as passed.
  ASSERT_EQ(record.args.size(), 3u + 1 + 3 * 4 * (2 + 3));
  EXPECT_EQ(record.args[2], -3.0);
  EXPECT_EQ(record.args[3], double(GL_QUADS));
  EXPECT_EQ(record.args[4 + 2 + 5 * 3], 0.5);  // the first quad's last x

  ASSERT_EQ(record.quads.size(), 3u * kQuadFloats);
  const float* quads = record.quads.data();
  struct Expected {
    int lastCall;
    float front, mode;
    int drawn;
  };
  const Expected expected[] = {{3 + 7, 0, GL_FILL, 4}, {3 + 15, 1, GL_LINE, 4}, {3 + 23, 0, 0, 4}};
  for (int k = 0; k < 3; ++k) {
    const float* p = quads + k * kQuadFloats;
    EXPECT_EQ(p[q::kLastCall], expected[k].lastCall) << k;
    EXPECT_EQ(F(record.functions[expected[k].lastCall]), F::glVertex3f) << k;
    EXPECT_EQ(p[q::kViewport + 2], 640) << k;
    EXPECT_EQ(p[q::kViewport + 3], 480) << k;
    EXPECT_EQ(p[q::kDepthTest], 1) << k;
    EXPECT_EQ(p[q::kDepthFunc], GL_LESS) << k;
    EXPECT_EQ(p[q::kClearDepth], 1) << k;
    if (k < 2) {
      EXPECT_EQ(p[q::kFront], expected[k].front) << k;
      EXPECT_EQ(p[q::kMode], expected[k].mode) << k;
      EXPECT_EQ(p[q::kDrawn], 4) << k;
      EXPECT_EQ(p[q::kEdges], 15) << k;
    }
  }
  // The vertices in clip coordinates, as the subset transformed them: the
  // first quad's first corner, 3 in front of the eye.
  const float* first = quads + q::kVertices;
  EXPECT_EQ(first[3], 3.0f);
  EXPECT_EQ(std::memcmp(first, quads + q::kPolygon, 16 * sizeof(float)), 0);
  // Clipped: the polygon drawn is what is left in front of the near plane,
  // an edge of it made by the clip, and it faces as that polygon does.
  const float* clipped = quads + 2 * kQuadFloats;
  EXPECT_EQ(clipped[q::kDrawn], 4);
  EXPECT_NE(clipped[q::kEdges], 15);
  for (int i = 0; i < clipped[q::kDrawn]; ++i) {
    const float* v = clipped + q::kPolygon + 4 * i;
    EXPECT_GE(v[2] + v[3], -1e-6f) << i;  // on or in front of the near plane
  }
  EXPECT_EQ(clipped[q::kMode], clipped[q::kFront] ? GL_LINE : GL_FILL);
}

// The observer hears each call once, after it has done its work, with a
// context current or not; glTexImage2D with the bytes GL reads of its
// image (a 3 × 2 picture's rows padded to 12 bytes, the last row not: 21);
// the transcript writes what it heard. Without an observer nothing is
// heard, and with it gone again nothing more.
TEST_F(GlSubset, TheObserverHearsEachCallOnceWithTheBytesGlReads) {
  gl11::Transcript transcript;
  struct Watch final : gl11::Observer {
    std::vector<std::string> names;
    size_t pixelBytes = 0;
    int quads = 0;
    void Called(const gl11::Call& call) override {
      names.push_back(call.name);
      if (call.pixels) pixelBytes = call.pixelBytes;
      if (call.quad) ++quads;
      inner->Called(call);
    }
    gl11::Observer* inner = nullptr;
  } watch;
  watch.inner = &transcript;
  glClear(GL_COLOR_BUFFER_BIT);
  gl11::SetObserver(&watch);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  const uint8_t image[24] = {};
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, image);
  const float square[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  DrawQuad(square);
  gl11::SetCurrent(false);
  glLoadIdentity();
  gl11::SetCurrent(true);
  gl11::SetObserver(nullptr);
  glLoadIdentity();

  EXPECT_EQ(watch.names, (std::vector<std::string>{"glGenTextures", "glBindTexture", "glTexImage2D",
                                                   "glBegin", "glVertex3f", "glVertex3f",
                                                   "glVertex3f", "glVertex3f", "glEnd",
                                                   "glLoadIdentity"}));
  EXPECT_EQ(watch.pixelBytes, 21u);
  EXPECT_EQ(watch.quads, 1) << "the fourth vertex completes the quad";
  const std::string& text = transcript.Text();
  EXPECT_EQ(text.compare(0, 14, "glGenTextures "), 0) << text;
  EXPECT_NE(text.find(" pixels 21 "), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10) << text;
}

TEST_F(GlSubset, ProjectedFacingIsDecidedAfterClippingAtTheNearPlane) {
  glMatrixMode(GL_PROJECTION);
  gluPerspective(45.0, 640.0 / 480.0, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  // A floor below the eye that runs from in front of the viewer to behind
  // it; counter-clockwise seen from below, so the viewer sees its back.
  // Projected without clipping, the vertices behind the eye would turn its
  // area's sign.
  const float reaching[4][3] = {{-1, -1, -5}, {1, -1, -5}, {1, -0.5f, 5}, {-1, -0.5f, 5}};
  glPolygonMode(GL_FRONT, GL_LINE);
  glPolygonMode(GL_BACK, GL_FILL);
  const auto filled = DrawQuad(reaching);
  // Clipped to four vertices: two triangles.
  EXPECT_EQ(filled.triangleVertices, 6);
  EXPECT_EQ(filled.lineVertices, 0);
  for (int v = 0; v < filled.triangleVertices; ++v) {
    const Vec4 clip = ClipOf(filled, v);
    EXPECT_GE(clip.z, -clip.w * (1 + 1e-5f)) << "vertex " << v;
  }
  // Seen edge on, in the plane through the eye, one corner behind it
  // (clipped to five): no area after clipping either, so a back face.
  const float edgeOn[4][3] = {{0, -1, -5}, {0, 1, -5}, {0, 1, -8}, {0, -1, 5}};
  const auto flat = DrawQuad(edgeOn);
  EXPECT_EQ(flat.lineVertices, 0);
  EXPECT_EQ(flat.triangleVertices, 9);
}

// GL's own rule draws the edges that clipping makes as boundary edges. Mesa
// (its clipper for every Gallium driver, llvmpipe included) leaves out those
// made by the view volume's planes, as NVIDIA does, and so does this
// subset: the native program's outlines are Mesa's, and the planes that
// the rasteriser clips (left, right, top, bottom) make no edges either.
TEST_F(GlSubset, OutlinesLeaveOutTheEdgesThatClippingMakesAsMesaDoes) {
  glMatrixMode(GL_PROJECTION);
  gluPerspective(45.0, 640.0 / 480.0, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  struct Case {
    const char* name;
    float quad[4][3];
    int edges;  // whole or cut short
  };
  const Case cases[] = {
      // From in front of the eye to behind it: two edges cut short, one whole.
      {"two corners behind the eye", {{-1, -1, -5}, {1, -1, -5}, {1, -0.5f, 5}, {-1, -0.5f, 5}}, 3},
      // Two edges whole, two cut short; clipping's fifth edge left out.
      {"one corner behind the eye", {{-1, -1, -5}, {1, -1, -5}, {1, 1, -5}, {-1, 1, 5}}, 4},
      {"two corners past the far plane", {{-1, -1, -50}, {1, -1, -50}, {1, 1, -150}, {-1, 1, -150}}, 3},
      // Cut by both planes: two edges cut short at each, none along either.
      {"across both planes", {{-1, -1, 5}, {1, -1, 5}, {1, 1, -150}, {-1, 1, -150}}, 2},
  };
  for (const Case& c : cases) {
    const auto draw = DrawQuad(c.quad);
    ASSERT_EQ(draw.lineVertices, 2 * c.edges) << c.name;
    for (int v = 0; v < draw.lineVertices; v += 2) {
      const Vec4 a = ClipOf(draw, v), b = ClipOf(draw, v + 1);
      // An edge of the quad's own runs across the volume's depth; one that
      // clipping made would lie in a plane, both its ends at -w or at +w.
      const auto onPlane = [](const Vec4& p, float side) {
        return std::fabs(p.z - side * p.w) <= 1e-4f * std::fabs(p.w);
      };
      for (const float side : {-1.0f, 1.0f})
        EXPECT_FALSE(onPlane(a, side) && onPlane(b, side)) << c.name << ", line " << v / 2;
    }
  }
}

TEST_F(GlSubset, AFrameOfQuadsIsOneUploadWithTheirTexture) {
  glEnable(GL_TEXTURE_2D);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  const unsigned char pixels[12 * 2] = {};
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  const float quad[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  // GL's default minification filter wants mipmaps: the texture is not
  // complete and GL draws as if texturing were off.
  EXPECT_EQ(DrawQuad(quad).texture, 0u);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glBegin(GL_QUADS);
  for (int q = 0; q < 1936; ++q)
    for (int i = 0; i < 4; ++i) glVertex3f(quad[i][0], quad[i][1], quad[i][2]);
  glEnd();
  const auto& log = recording_backend::log();
  ASSERT_EQ(log.draws.size(), 2u);
  EXPECT_EQ(log.draws[1].triangleVertices, 1936 * 6);
  EXPECT_NE(log.draws[1].texture, 0u);
  // Rows of 3 RGB pixels padded to 12 bytes (unpack alignment 4), and the
  // last row's 9 bytes without its padding, as GL reads them.
  ASSERT_EQ(log.uploads.size(), 1u);
  EXPECT_EQ(log.uploads[0].size, 21u);
}

// GL refuses an image wider or taller than GL_MAX_TEXTURE_SIZE
// (GL_INVALID_VALUE) and changes nothing: a texture that had no image draws
// as if texturing were off, one that had an image keeps it.
TEST_F(GlSubset, AnImagePastTheMaximumSizeIsRefusedAndChangesNothing) {
  const int max = recording_backend::kMaxTextureSize;
  glEnable(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  const std::vector<unsigned char> pixels(size_t(max + 2) * 4);
  const float quad[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  const auto& log = recording_backend::log();
  glTexImage2D(GL_TEXTURE_2D, 0, 3, max + 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 1, max + 1, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  EXPECT_TRUE(log.uploads.empty());
  EXPECT_EQ(DrawQuad(quad).texture, 0u);
  // Each refusal is told, with the size and the limit.
  ASSERT_EQ(log.refused.size(), 2u);
  EXPECT_EQ(log.refused[0].width, max + 1);
  EXPECT_EQ(log.refused[0].height, 1);
  EXPECT_EQ(log.refused[1].width, 1);
  EXPECT_EQ(log.refused[1].height, max + 1);
  EXPECT_EQ(log.refused[1].size, size_t(max));

  glTexImage2D(GL_TEXTURE_2D, 0, 3, max, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glTexImage2D(GL_TEXTURE_2D, 0, 3, max + 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  ASSERT_EQ(log.uploads.size(), 1u);
  EXPECT_EQ(log.uploads[0].width, max);
  EXPECT_NE(DrawQuad(quad).texture, 0u);
}

// The backend's texture must sample as the GL's texture object says, or an
// image that GL calls complete is drawn black (incomplete) by WebGL.
TEST_F(GlSubset, EachTextureReachesTheBackendWithItsFiltersHoweverItWasMade) {
  struct Case {
    const char* name;
    bool bindByName, filtersFirst;
  };
  const Case cases[] = {
      {"the default texture, never bound by name", false, true},
      {"the default texture, filters after the image", false, false},
      {"a named texture, filters first", true, true},
      {"a named texture, filters after the image", true, false},
  };
  const unsigned char pixels[2 * 2 * 4] = {};
  for (const Case& c : cases) {
    recording_backend::Reset();
    gl11::ResetContext(640, 480);
    gl11::SetCurrent(true);
    glEnable(GL_TEXTURE_2D);
    if (c.bindByName) {
      GLuint name = 0;
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
    }
    const auto filters = [] {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    };
    if (c.filtersFirst) filters();
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    if (!c.filtersFirst) filters();
    const float quad[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const unsigned drawn = DrawQuad(quad).texture;
    const auto& textures = recording_backend::log().textures;
    ASSERT_EQ(textures.size(), 1u) << c.name;
    EXPECT_EQ(drawn, textures.begin()->first) << c.name;
    EXPECT_EQ(textures.begin()->second.minFilter, unsigned(GL_LINEAR)) << c.name;
    EXPECT_EQ(textures.begin()->second.magFilter, unsigned(GL_NEAREST)) << c.name;
  }
}

TEST_F(GlSubset, GenTexturesNeverHandsOutANameThatBindingMadeATexture) {
  glBindTexture(GL_TEXTURE_2D, 1);
  glBindTexture(GL_TEXTURE_2D, 3);
  GLuint names[3] = {};
  glGenTextures(3, names);
  GLuint more = 0;
  glGenTextures(1, &more);
  const std::vector<GLuint> all = {names[0], names[1], names[2], more};
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_NE(all[i], 0u);
    EXPECT_NE(all[i], 1u);
    EXPECT_NE(all[i], 3u);
    for (size_t k = 0; k < i; ++k) EXPECT_NE(all[i], all[k]) << "names " << k << " and " << i;
  }
}

TEST_F(GlSubset, DepthStateAndClearValuesReachTheBackendAsGlHasThem) {
  // The program's order: the comparison before the test is enabled.
  glDepthFunc(GL_LEQUAL);
  EXPECT_FALSE(recording_backend::log().depthTest);
  EXPECT_EQ(recording_backend::log().depthFunc, unsigned(GL_LEQUAL));
  glEnable(GL_DEPTH_TEST);
  EXPECT_TRUE(recording_backend::log().depthTest);
  glDepthFunc(GL_LESS);
  EXPECT_TRUE(recording_backend::log().depthTest);
  EXPECT_EQ(recording_backend::log().depthFunc, unsigned(GL_LESS));

  // Clear values are clamped to [0, 1] as they are set, and each buffer is
  // cleared only when asked.
  glClearColor(-0.5f, 0.25f, 2.0f, 1.0f);
  glClearDepth(1.5);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearDepth(0.5);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClear(0);
  const auto& clears = recording_backend::log().clears;
  ASSERT_EQ(clears.size(), 2u);
  EXPECT_TRUE(clears[0].color && clears[0].depth);
  EXPECT_EQ(std::vector<float>(clears[0].rgba, clears[0].rgba + 4),
            (std::vector<float>{0.0f, 0.25f, 1.0f, 1.0f}));
  EXPECT_EQ(clears[0].depthValue, 1.0f);
  EXPECT_FALSE(clears[1].color);
  EXPECT_TRUE(clears[1].depth);
  EXPECT_EQ(clears[1].depthValue, 0.5f);
}

// A quad as the program gives it: four corners of x, y, z, s, t.
struct Quad {
  float v[4][5];
};

// An n × n lattice of quads, each wound as the program winds its own
// (clockwise seen from +z: a back face), the vertices that neighbours share
// given again by each, as immediate mode gives them.
std::vector<Quad> Lattice(int n, float z = 0.0f) {
  std::vector<Quad> quads;
  const int corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      Quad q;
      for (int k = 0; k < 4; ++k) {
        const float u = float(i + corners[k][0]) / n, w = float(j + corners[k][1]) / n;
        const float v[5] = {u - 0.5f, w - 0.5f, z, u, w};
        std::memcpy(q.v[k], v, sizeof v);
      }
      quads.push_back(q);
    }
  return quads;
}

Quad Reversed(const Quad& q) {
  Quad r;
  for (int k = 0; k < 4; ++k) std::memcpy(r.v[k], q.v[3 - k], sizeof r.v[k]);
  return r;
}

bool FrontFacingQuad(const Quad& q) {
  double area = 0;
  for (int k = 0; k < 4; ++k)
    area += double(q.v[k][0]) * q.v[(k + 1) & 3][1] - double(q.v[(k + 1) & 3][0]) * q.v[k][1];
  return area > 0;
}

void DrawQuads(const std::vector<Quad>& quads) {
  glBegin(GL_QUADS);
  for (const Quad& q : quads)
    for (const auto& v : q.v) {
      glTexCoord2f(v[3], v[4]);
      glVertex3f(v[0], v[1], v[2]);
    }
  glEnd();
}

// What GL draws of the quads (none clipped, the identity matrices): the
// filled ones' triangles in order, then the outlined ones' edges.
std::vector<float> Expected(const std::vector<Quad>& quads, GLenum front, GLenum back) {
  std::vector<float> triangles, lines;
  const auto put = [](std::vector<float>* out, const float* v) { out->insert(out->end(), v, v + 5); };
  for (const Quad& q : quads) {
    if ((FrontFacingQuad(q) ? front : back) == GL_FILL) {
      for (const int k : {0, 1, 2, 0, 2, 3}) put(&triangles, q.v[k]);
    } else {
      for (const int k : {0, 1, 1, 2, 2, 3, 3, 0}) put(&lines, q.v[k]);
    }
  }
  triangles.insert(triangles.end(), lines.begin(), lines.end());
  return triangles;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The backend transforms each distinct vertex once and skips every upload
// that its buffers already hold, so a draw must come out as the quads
// given, bit for bit, however their vertices were shared and whichever
// uploads were skipped, through every kind of change a program can make.
TEST_F(GlSubset, EachDrawIsItsQuadsBitForBitWhicheverVerticesAreSharedAndUploadsSkipped) {
  const std::vector<Quad> lattice = Lattice(3);
  std::vector<Quad> moved = lattice;  // a shared vertex moved where all its quads give it
  for (Quad& q : moved)
    for (auto& v : q.v)
      if (v[3] == 1.0f / 3 && v[4] == 1.0f / 3) v[2] = 0.25f;
  std::vector<Quad> split = moved;  // one quad gives that vertex a depth of -0
  split[0].v[2][2] = -0.0f;
  split[4].v[0][2] = -0.0f;
  std::vector<Quad> mixed = split;  // one quad turned to face the viewer
  mixed[4] = Reversed(mixed[4]);
  const std::vector<Quad> fewer(mixed.begin(), mixed.begin() + 5);
  struct Step {
    const char* name;
    const std::vector<Quad>* quads;
    GLenum front, back;
    bool newContext, verticesUploaded, indicesUploaded;
    int distinct;  // vertices the backend is given; 0: not checked
  };
  const Step steps[] = {
      // The first draw shares nothing yet; the next ones share by value.
      {"first draw", &lattice, GL_LINE, GL_FILL, false, true, true, 36},
      {"the same again", &lattice, GL_LINE, GL_FILL, false, true, true, 16},
      {"and again", &lattice, GL_LINE, GL_FILL, false, false, false, 16},
      {"a shared vertex moved", &moved, GL_LINE, GL_FILL, false, true, false, 16},
      {"one corner of it -0: its own slot where it differs", &split, GL_LINE, GL_FILL, false, true, true, 18},
      {"the same again, shared anew", &split, GL_LINE, GL_FILL, false, true, true, 17},
      {"and again", &split, GL_LINE, GL_FILL, false, false, false, 17},
      {"all outlined", &split, GL_LINE, GL_LINE, false, false, true, 17},
      {"one quad facing the viewer, its corners in another order", &mixed, GL_LINE, GL_FILL, false,
       true, true, 0},
      {"the same again, shared anew", &mixed, GL_LINE, GL_FILL, false, true, true, 0},
      {"and again", &mixed, GL_LINE, GL_FILL, false, false, false, 0},
      {"the first quads of it", &fewer, GL_LINE, GL_FILL, false, false, true, 0},
      {"the whole lattice again", &lattice, GL_LINE, GL_FILL, false, true, true, 0},
      {"a new context", &lattice, GL_LINE, GL_FILL, true, true, true, 0},
  };
  for (const Step& step : steps) {
    if (step.newContext) {
      gl11::ResetContext(640, 480);
      gl11::SetCurrent(true);
    }
    glPolygonMode(GL_FRONT, step.front);
    glPolygonMode(GL_BACK, step.back);
    DrawQuads(*step.quads);
    const recording_backend::Draw& draw = recording_backend::log().draws.back();
    EXPECT_TRUE(SameBits(draw.vertices, Expected(*step.quads, step.front, step.back))) << step.name;
    EXPECT_EQ(draw.uploadedVertices, step.verticesUploaded) << step.name;
    EXPECT_EQ(draw.uploadedIndices, step.indicesUploaded) << step.name;
    if (step.distinct) EXPECT_EQ(draw.vertexCount, step.distinct) << step.name;
  }
  EXPECT_EQ(recording_backend::log().faults, 0);
}

// Two-byte indices reach 65,535 vertices, numbered up to 65,534 (WebGL keeps
// 65,535 to restart strips); a draw of more vertices sends four-byte ones,
// and a draw that goes back below sends its indices again as two-byte ones.
TEST_F(GlSubset, ADrawOfMoreVerticesThanTwoByteIndicesReachTakesFourByteOnes) {
  const std::vector<Quad> small = Lattice(2);
  // 130 × 130 = 16,900 distinct vertices, 66,564 as given.
  const std::vector<Quad> large = Lattice(129, 0.5f);
  for (const auto* quads : {&small, &small, &large, &large, &large, &small, &small}) {
    DrawQuads(*quads);
    const recording_backend::Draw& draw = recording_backend::log().draws.back();
    ASSERT_TRUE(SameBits(draw.vertices, Expected(*quads, GL_FILL, GL_FILL)));
  }
  const auto& draws = recording_backend::log().draws;
  // The large lattice's first draw shares only what the small one's places
  // did; shared by value, it fits two-byte indices again.
  const int sizes[] = {2, 2, 4, 2, 2, 2, 2};
  const bool indicesSent[] = {true, true, true, true, false, true, true};
  for (size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].indexSize, sizes[i]) << "draw " << i;
    EXPECT_EQ(draws[i].uploadedIndices, indicesSent[i]) << "draw " << i;
  }
  EXPECT_GT(draws[2].vertexCount, 65535);
  EXPECT_EQ(draws[3].vertexCount, 130 * 130);
  EXPECT_EQ(recording_backend::log().faults, 0);
}

// Right at the edge: 65,535 distinct vertices still take two bytes, 65,536
// take four, and neither draw names the restart index as a vertex.
TEST_F(GlSubset, TwoByteIndicesEndAtTheVertexThatWouldBeNumbered65535) {
  for (const int distinct : {65535, 65536}) {
    SCOPED_TRACE(distinct);
    // 16,384 quads, every corner a vertex of its own but, for 65,535, the
    // last quad's last, which repeats its first.
    std::vector<Quad> quads(16384);
    for (size_t q = 0; q < quads.size(); ++q)
      for (int k = 0; k < 4; ++k) {
        const float v[5] = {float(q), float(k), 0, 0, 0};
        std::memcpy(quads[q].v[k], v, sizeof v);
      }
    if (distinct == 65535) std::memcpy(quads.back().v[3], quads.back().v[0], sizeof(float) * 5);
    recording_backend::Reset();
    gl11::ResetContext(640, 480);
    gl11::SetCurrent(true);
    // The first draw gives each place a vertex; the second shares by value.
    DrawQuads(quads);
    DrawQuads(quads);
    const recording_backend::Draw& draw = recording_backend::log().draws.back();
    EXPECT_EQ(draw.vertexCount, distinct);
    EXPECT_EQ(draw.indexSize, distinct == 65535 ? 2 : 4);
    EXPECT_TRUE(SameBits(draw.vertices, Expected(quads, GL_FILL, GL_FILL)));
    EXPECT_EQ(recording_backend::log().faults, 0);
  }
}

// A quad that clipping cuts is drawn from vertices of its own, beside the
// shared ones, and takes them away again when it is gone.
TEST_F(GlSubset, AClippedQuadDrawsBesideTheSharedOnesAndLeavesNoTrace) {
  glMatrixMode(GL_PROJECTION);
  gluPerspective(45.0, 640.0 / 480.0, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0, 0, -5);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  std::vector<Quad> lattice = Lattice(2);
  std::vector<Quad> withCut = lattice;
  // Reaches from in front of the eye to behind it: four edges, three drawn.
  withCut.insert(withCut.begin() + 2,
                 Quad{{{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {1, -0.5f, 10, 1, 1}, {-1, -0.5f, 10, 0, 1}}});
  for (const auto* quads : {&lattice, &lattice, &withCut, &withCut, &lattice, &lattice}) {
    DrawQuads(*quads);
    const recording_backend::Draw& draw = recording_backend::log().draws.back();
    const std::vector<float> expected = Expected(lattice, GL_LINE, GL_LINE);
    ASSERT_EQ(draw.lineVertices, quads == &lattice ? 32 : 38);
    // The lattice's lines are the lattice's; the cut quad's come between
    // them, where it was given.
    std::vector<float> latticePart(draw.vertices.begin(), draw.vertices.begin() + 16 * 5);
    latticePart.insert(latticePart.end(), draw.vertices.end() - 16 * 5, draw.vertices.end());
    EXPECT_TRUE(SameBits(latticePart, expected));
  }
  EXPECT_EQ(recording_backend::log().faults, 0);
}

TEST_F(GlSubset, WhatItDoesNotImplementFailsLoudlyByName) {
  EXPECT_EQ(FailureOf([] { glBegin(GL_TRIANGLES); }),
            "gl layer: glBegin: unsupported primitive other than GL_QUADS");
  EXPECT_EQ(FailureOf([] { glEnable(GL_LIGHTING); }),
            "gl layer: glEnable: unsupported capability other than GL_TEXTURE_2D and GL_DEPTH_TEST");
  EXPECT_EQ(FailureOf([] { glPolygonMode(GL_FRONT, GL_POINT); }),
            "gl layer: glPolygonMode: unsupported mode other than GL_FILL and GL_LINE");
  EXPECT_EQ(FailureOf([] {
              glBegin(GL_QUADS);
              glClear(GL_COLOR_BUFFER_BIT);
            }),
            "gl layer: glClear: unsupported call between glBegin and glEnd");
}

TEST_F(GlSubset, CallsWithoutACurrentContextDoNothing) {
  gl11::SetCurrent(false);
  glViewport(0, 0, 10, 10);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(recording_backend::log().viewportCalls, 0);
  EXPECT_TRUE(recording_backend::log().clears.empty());
}

}  // namespace
