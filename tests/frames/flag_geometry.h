// Where the flag must appear in a frame, worked out from the scene's own
// numbers: the grid as InitFlagGrid and ShiftWave leave it, the rotation
// angles as RenderFrame sums them, and gluPerspective's projection into the
// 640 × 480 viewport.
#pragma once

#include <array>
#include <vector>

namespace frames {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSide = 45;

struct Angles {
  float x = 0, y = 0, z = 0;
};

// The angles frame n is drawn with: n − 1 single-precision additions.
Angles AnglesOfFrame(int frame);

// The z component of the flag's normal (0, 0, 1) turned by the rotations
// about x and y (the turn about z leaves it alone). Negative: the side that
// faced away at the start now faces the viewer.
double FacingOfFrame(int frame);
double FacingOf(const Angles& angles);

// Window coordinates: pixels, origin at the bottom left, as glReadPixels
// rows are numbered.
struct Point {
  double x = 0, y = 0;
  double depth = 0;  // for a vertex: its distance in front of the eye
};

// The grid's vertices in the window, [column][row].
using ProjectedGrid = std::array<std::array<Point, kSide>, kSide>;

// Runs the real InitFlagGrid and ShiftWave for the grid frame n is drawn
// with, then leaves the grid's globals as a fresh process has them.
ProjectedGrid ProjectFrame(int frame);
// The same grid turned by other angles: frame n with its turns edited.
ProjectedGrid ProjectFrame(int frame, const Angles& angles);

// Which pixel centres the flag's quads cover, as a table of the window.
class Coverage {
 public:
  explicit Coverage(const ProjectedGrid& grid);

  // Covered, and so is every pixel within margin (a square neighbourhood).
  bool SurelyInside(int x, int y, int margin) const;
  // Neither it nor any pixel within margin is covered.
  bool SurelyOutside(int x, int y, int margin) const;

 private:
  int CoveredIn(int x0, int y0, int x1, int y1) const;
  // Summed-area table: (kWidth + 1) × (kHeight + 1).
  std::vector<int> sums_;
};

}  // namespace frames
