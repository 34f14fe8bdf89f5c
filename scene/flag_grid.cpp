#include "scene/flag_grid.h"

#include <cmath>

FlagGrid g_flagGrid;
int32_t g_waveTick;

namespace {

constexpr float kStep = 0.2f;
constexpr float kLimit = 9.0f;
constexpr float kOffset = 4.4f;
// Not π: the wave is defined with this single-precision constant.
constexpr float kPi = 3.14159f;

}  // namespace

void InitFlagGrid() {
  // The counters are single precision on purpose: their rounding decides
  // which indexes the floor produces (22 twice, never 45).
  for (float u = 0.0f; u <= kLimit; u += kStep) {
    for (float v = 0.0f; v <= kLimit; v += kStep) {
      // 5u is exact in double; rounded to float it would floor differently.
      const double columnPos = 5.0 * static_cast<double>(u);
      const double rowPos = 5.0 * static_cast<double>(v);
      const int i = static_cast<int>(std::floor(columnPos));
      const int j = static_cast<int>(std::floor(rowPos));
      // Never reached with single-precision arithmetic; keeps a build with
      // excess precision (x87) from writing past the grid.
      if (i < 0 || i >= kGridSide || j < 0 || j >= kGridSide) continue;
      GridAt(i, j, 0) = u - kOffset;
      GridAt(i, j, 1) = v - kOffset;
      GridAt(i, j, 2) = static_cast<float>(
          std::sin(((columnPos * 8.0) / 360.0) * static_cast<double>(kPi) * 2.0));
    }
  }
}

void ShiftWave() {
  if (g_waveTick == 2) {
    // Column 0 is copied to the end before the shift, not after: columns 43
    // and 44 then both hold the old column 0 and the old column 44 is gone.
    // It is not a rotation of all 45 columns.
    for (int j = 0; j < kGridSide; ++j) GridAt(kGridSide - 1, j, 2) = GridAt(0, j, 2);
    for (int i = 0; i < kGridSide - 1; ++i) {
      for (int j = 0; j < kGridSide; ++j) GridAt(i, j, 2) = GridAt(i + 1, j, 2);
    }
    g_waveTick = 0;
  }
  ++g_waveTick;
}
