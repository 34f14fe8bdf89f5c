/*
 * Builds the matrices that the GL calls multiply together, takes points through them, and clips
 * polygons in depth before their facing is read. ClipDepth sends a polygon through ClipAgainst for
 * the near plane and then for the far one, and Between makes a vertex at each crossing, its object
 * and texture coordinates cut at the same fraction as its clip position.
 */
#include "platform/gl11/vertex_math.h"

#include <cmath>

namespace gl11 {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Storage is column by column: row 0, column 3, the x translation, is m[12]. ColumnsOf depends on
// this to load a column as four adjacent floats.
float& At(Matrix& m, int row, int column) { return m.m[column * 4 + row]; }
float At(const Matrix& m, int row, int column) { return m.m[column * 4 + row]; }

// Signed distance to a plane, in clip coordinates, positive inside.
using Plane = float (*)(const Vec4&);
// A vertex exactly on a plane gives 0, which ClipAgainst counts as inside.
float NearDistance(const Vec4& v) { return v.z + v.w; }
float FarDistance(const Vec4& v) { return v.w - v.z; }

ClipVertex Between(const ClipVertex& a, const ClipVertex& b, float t) {
  ClipVertex v;
  v.position.x = a.position.x + t * (b.position.x - a.position.x);
  v.position.y = a.position.y + t * (b.position.y - a.position.y);
  v.position.z = a.position.z + t * (b.position.z - a.position.z);
  v.position.w = a.position.w + t * (b.position.w - a.position.w);
  for (int i = 0; i < 3; ++i) v.object[i] = a.object[i] + t * (b.object[i] - a.object[i]);
  v.s = a.s + t * (b.s - a.s);
  v.t = a.t + t * (b.t - a.t);
  // Provisional: ClipAgainst sets the flag of each cut itself.
  v.edge = a.edge;
  return v;
}

// Sutherland-Hodgman against one plane. A vertex that enters the inside
// starts a piece of an original edge; the edge that runs along the plane,
// from where the polygon leaves to where it enters, is a new one.
int ClipAgainst(const ClipVertex* in, int count, Plane distance, ClipVertex* out) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const ClipVertex& a = in[i];
    const ClipVertex& b = in[(i + 1) % count];
    const float da = distance(a.position);
    const float db = distance(b.position);
    if (da >= 0) out[n++] = a;
    if ((da >= 0) != (db >= 0)) {
      // The signs differ, so da - db is never 0. With da = 1 and db = -3, t = 1/4.
      ClipVertex cut = Between(a, b, da / (da - db));
      // Leaving: the next edge runs along the plane.
      if (da >= 0) cut.edge = false;
      else cut.edge = a.edge;
      out[n++] = cut;
    }
  }
  return n;
}

}  // namespace

Matrix Identity() {
  Matrix m{};
  for (int i = 0; i < 4; ++i) At(m, i, i) = 1.0f;
  return m;
}

// Points are column vectors, so the product applies b first, then a.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += At(a, row, k) * At(b, k, column);
      At(r, row, column) = sum;
    }
  return r;
}

Matrix Translation(float x, float y, float z) {
  Matrix m = Identity();
  At(m, 0, 3) = x;
  At(m, 1, 3) = y;
  At(m, 2, 3) = z;
  return m;
}

Matrix Rotation(float angle, float x, float y, float z) {
  const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
  // An axis of no length has no direction to divide out; the current matrix stays as it is.
  if (length == 0.0) return Identity();
  const double ux = x / length, uy = y / length, uz = z / length;
  const double radians = double(angle) * kPi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians), k = 1.0 - c;
  const double r[3][3] = {
      {ux * ux * k + c, ux * uy * k - uz * s, ux * uz * k + uy * s},
      {uy * ux * k + uz * s, uy * uy * k + c, uy * uz * k - ux * s},
      {ux * uz * k - uy * s, uy * uz * k + ux * s, uz * uz * k + c},
  };
  Matrix m = Identity();
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      At(m, row, column) = static_cast<float>(r[row][column]);
  return m;
}

bool Perspective(double fovy, double aspect, double zNear, double zFar, Matrix* out) {
  const double radians = fovy / 2.0 * kPi / 180.0;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  if (deltaZ == 0.0 || sine == 0.0 || aspect == 0.0) return false;
  // The cotangent of half the field of view: 1 for 90 degrees.
  const double f = std::cos(radians) / sine;
  Matrix m{};
  At(m, 0, 0) = static_cast<float>(f / aspect);
  At(m, 1, 1) = static_cast<float>(f);
  // Depth maps to -w at zNear and w at zFar. With 1 and 3, this row is -2z - 3: z = -1 gives -1
  // with w = 1, z = -3 gives 3 with w = 3.
  At(m, 2, 2) = static_cast<float>(-(zFar + zNear) / deltaZ);
  At(m, 2, 3) = static_cast<float>(-2.0 * zNear * zFar / deltaZ);
  At(m, 3, 2) = -1.0f;
  *out = m;
  return true;
}

Vec4 Transform(const Matrix& m, const Vec4& v) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float r[4];
  for (int row = 0; row < 4; ++row) {
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) sum += At(m, row, k) * in[k];
    r[row] = sum;
  }
  return Vec4{r[0], r[1], r[2], r[3]};
}

Columns ColumnsOf(const Matrix& m) {
  Columns columns;
  for (int i = 0; i < 4; ++i) columns.c[i] = wasm_v128_load(m.m + 4 * i);
  return columns;
}

int ClipDepth(const ClipVertex* in, int count, ClipVertex* out) {
  // A convex polygon gains at most one vertex per plane: a quad has up to 5 here and 6 in out.
  ClipVertex nearClipped[kMaxClippedVertices];
  const int n = ClipAgainst(in, count, NearDistance, nearClipped);
  if (n < 3) return 0;
  const int m = ClipAgainst(nearClipped, n, FarDistance, out);
  return m < 3 ? 0 : m;
}

// Twice the area, positive when counter-clockwise: the unit square from (0,0) by way of (1,0)
// gives 2. A degenerate polygon gives 0, which FrontFacing takes as back-facing.
double SignedArea2(const PlanePoint* p, int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    const PlanePoint& a = p[i];
    const PlanePoint& b = p[i + 1 < count ? i + 1 : 0];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

}  // namespace gl11
