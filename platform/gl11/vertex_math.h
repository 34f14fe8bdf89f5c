// The arithmetic of OpenGL 1.1's vertex pipeline, in GL's own definitions:
// matrices as glRotatef and gluPerspective define them, clipping and the
// facing of a polygon. Pure functions, apart from the state machine
// (subset.cpp) and from any browser.
#pragma once

#include <wasm_simd128.h>

namespace gl11 {

// Column-major, as GL stores it: element (row r, column c) is m[c * 4 + r].
// Single precision, as the GL keeps its matrix stacks.
struct Matrix {
  float m[16];
};

struct Vec4 {
  float x, y, z, w;
};

Matrix Identity();
// a · b, each element summed in single precision in GL's order.
Matrix Multiply(const Matrix& a, const Matrix& b);
Matrix Translation(float x, float y, float z);
// glRotatef: angle in degrees about the axis (x, y, z), which is normalised.
// Elements are formed in double and rounded once. A zero axis gives the
// identity.
Matrix Rotation(float angle, float x, float y, float z);
// gluPerspective's matrix, formed in double and rounded once. False, and
// nothing to multiply, where GLU leaves the matrix alone: zNear equal to
// zFar, a field of view whose sine is 0, or an aspect ratio of 0.
bool Perspective(double fovy, double aspect, double zNear, double zFar, Matrix* out);
Vec4 Transform(const Matrix& m, const Vec4& v);

// A matrix's columns as wasm SIMD vectors, for TransformPoint.
struct Columns {
  v128_t c[4];
};
Columns ColumnsOf(const Matrix& m);

// Transform(m, (x, y, z, 1)) a column at a time: each lane multiplies and
// adds in Transform's order, in single precision and without fusing, so the
// result is Transform's to the bit. Every vertex of a frame goes through it.
inline Vec4 TransformPoint(const Columns& m, float x, float y, float z) {
  v128_t sum = wasm_f32x4_add(wasm_f32x4_splat(0.0f), wasm_f32x4_mul(m.c[0], wasm_f32x4_splat(x)));
  sum = wasm_f32x4_add(sum, wasm_f32x4_mul(m.c[1], wasm_f32x4_splat(y)));
  sum = wasm_f32x4_add(sum, wasm_f32x4_mul(m.c[2], wasm_f32x4_splat(z)));
  // The last column times w = 1, which is exact.
  sum = wasm_f32x4_add(sum, m.c[3]);
  Vec4 r;
  wasm_v128_store(&r, sum);
  return r;
}

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
};

// A point in a plane: normalised device or window coordinates.
struct PlanePoint {
  double x, y;
};

// A vertex in clip coordinates, with the object coordinates it came from
// and its texture coordinates. edge: whether the edge from this vertex to
// the next one is a boundary edge of the original polygon: edges made by
// clipping are not drawn as lines, as Mesa draws them (GL's own rule would
// draw them). A vertex made by clipping interpolates
// all of them alike: the transform is linear, so its object coordinates map
// to its clip coordinates.
struct ClipVertex {
  Vec4 position;
  float object[3];
  float s, t;
  bool edge;
};

// The most vertices a clipped quad can have: each plane adds at most one.
constexpr int kMaxClippedVertices = 4 + 2;

// Clips a convex polygon to the near and far planes (-w <= z <= w). What is
// left has w > 0, so its window coordinates and its facing are GL's; x and
// y are left for the rasteriser, which clips them without changing either.
// Returns the vertex count of the result (0 when nothing is left); out holds
// kMaxClippedVertices.
int ClipDepth(const ClipVertex* in, int count, ClipVertex* out);

// Twice the signed area of the polygon: positive when its vertices run
// counter-clockwise.
double SignedArea2(const PlanePoint* points, int count);

}  // namespace gl11
