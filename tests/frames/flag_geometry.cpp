/*
 * Predicts which pixels of the window the flag covers in a given frame. ProjectFrame replays the
 * scene's own grid code, then turns, moves back and projects each vertex; Coverage fills the
 * resulting quads and keeps running sums, so a question about a pixel's neighbourhood costs a few
 * lookups. The replay overwrites and then clears the scene's globals, so it must not run while a
 * drawing loop still needs them.
 */
#include "tests/frames/flag_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scene/flag_grid.h"

namespace frames {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFieldOfView = 45.0;
constexpr double kAspect = 640.0 / 480.0;
constexpr double kDistance = 12.0;

double Radians(float degrees) { return static_cast<double>(degrees) * kPi / 180.0; }

struct Vec3 {
  double x, y, z;
};

// glRotatef's right-handed turns, applied z first, then y, then x.
Vec3 Turn(Vec3 v, const Angles& a) {
  // OpenGL multiplies each new rotation on the right, so the last one issued acts on the vertex
  // first; z first here matches calls issued in the order x, y, z.
  const double cz = std::cos(Radians(a.z)), sz = std::sin(Radians(a.z));
  v = {cz * v.x - sz * v.y, sz * v.x + cz * v.y, v.z};
  const double cy = std::cos(Radians(a.y)), sy = std::sin(Radians(a.y));
  v = {cy * v.x + sy * v.z, v.y, -sy * v.x + cy * v.z};
  const double cx = std::cos(Radians(a.x)), sx = std::sin(Radians(a.x));
  return {v.x, cx * v.y - sx * v.z, sx * v.y + cx * v.z};
}

// gluPerspective's x and y rows, the perspective divide and the viewport.
Point Project(Vec3 eye) {
  const double f = 1.0 / std::tan(kFieldOfView * kPi / 360.0);
  // Needs eye.z below zero. With f = 2.414, the point (1, 0, -12) gives ndcX = 0.151 and a window
  // x of 1.151 * 320 = 368.3.
  const double ndcX = (f / kAspect) * eye.x / -eye.z;
  const double ndcY = f * eye.y / -eye.z;
  return {(ndcX + 1.0) * kWidth / 2.0, (ndcY + 1.0) * kHeight / 2.0, -eye.z};
}

double Cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Accepts either winding, and a point on an edge counts as inside because a zero has neither sign.
bool InTriangle(Point p, Point a, Point b, Point c) {
  const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

}  // namespace

Angles AnglesOfFrame(int frame) {
  Angles a;
  // Added step by step in float to repeat the rounding of a running sum; one multiplication could
  // round differently. Frame 1 makes no additions and stays at zero.
  for (int n = 1; n < frame; ++n) {
    a.x += 0.3f;
    a.y += 0.2f;
    a.z += 0.4f;
  }
  return a;
}

double FacingOfFrame(int frame) { return FacingOf(AnglesOfFrame(frame)); }

double FacingOf(const Angles& a) { return std::cos(Radians(a.x)) * std::cos(Radians(a.y)); }

ProjectedGrid ProjectFrame(int frame) { return ProjectFrame(frame, AnglesOfFrame(frame)); }

ProjectedGrid ProjectFrame(int frame, const Angles& angles) {
  InitFlagGrid();
  for (int n = 1; n < frame; ++n) ShiftWave();
  ProjectedGrid grid;
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      Vec3 v = Turn({GridAt(i, j, 0), GridAt(i, j, 1), GridAt(i, j, 2)}, angles);
      v.z -= kDistance;
      grid[i][j] = Project(v);
    }
  }
  std::memset(g_flagGrid, 0, sizeof g_flagGrid);
  g_waveTick = 0;
  return grid;
}

// The extra row and column stay zero, so the sums need no special case at x = 0 or y = 0.
Coverage::Coverage(const ProjectedGrid& grid) : sums_((kWidth + 1) * (kHeight + 1), 0) {
  std::vector<unsigned char> covered(kWidth * kHeight, 0);
  // Both halves of every quad, whichever diagonal the rasteriser splits it
  // along; the margins absorb the difference at the outline.
  auto fill = [&covered](Point a, Point b, Point c) {
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(kWidth - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(kHeight - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (InTriangle({x + 0.5, y + 0.5}, a, b, c)) covered[y * kWidth + x] = 1;
  };
  // A bent quad covers slightly different pixels depending on its diagonal; these four triangles
  // are both splits, so the union holds either.
  for (int i = 0; i + 1 < kSide; ++i) {
    for (int j = 0; j + 1 < kSide; ++j) {
      const Point p00 = grid[i][j], p01 = grid[i][j + 1];
      const Point p11 = grid[i + 1][j + 1], p10 = grid[i + 1][j];
      fill(p00, p01, p11);
      fill(p00, p11, p10);
      fill(p00, p01, p10);
      fill(p01, p11, p10);
    }
  }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      sums_[(y + 1) * (kWidth + 1) + x + 1] = covered[y * kWidth + x] +
                                              sums_[y * (kWidth + 1) + x + 1] +
                                              sums_[(y + 1) * (kWidth + 1) + x] -
                                              sums_[y * (kWidth + 1) + x];
}

int Coverage::CoveredIn(int x0, int y0, int x1, int y1) const {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, kWidth - 1);
  y1 = std::min(y1, kHeight - 1);
  if (x0 > x1 || y0 > y1) return 0;
  const int w = kWidth + 1;
  // Bounds are inclusive. For x and y from 2 to 4, this takes the sum up to 4 both ways, subtracts
  // the strips below 2 and adds back their overlap: 9 if all are covered.
  return sums_[(y1 + 1) * w + x1 + 1] - sums_[y0 * w + x1 + 1] - sums_[(y1 + 1) * w + x0] +
         sums_[y0 * w + x0];
}

// Near the window's border the answer is false, as part of the neighbourhood cannot be known. A
// margin of 3 needs all 7 x 7 = 49 pixels.
bool Coverage::SurelyInside(int x, int y, int margin) const {
  if (x - margin < 0 || y - margin < 0 || x + margin >= kWidth || y + margin >= kHeight)
    return false;
  const int side = 2 * margin + 1;
  return CoveredIn(x - margin, y - margin, x + margin, y + margin) == side * side;
}

// Here the square is clipped to the window instead, so border pixels can qualify. Pixels for which
// both tests fail form the undecided band along the outline.
bool Coverage::SurelyOutside(int x, int y, int margin) const {
  return CoveredIn(x - margin, y - margin, x + margin, y + margin) == 0;
}

}  // namespace frames
