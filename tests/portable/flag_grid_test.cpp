/*
 * Pins the flag grid's contents bit for bit: the coordinates and depths InitFlagGrid stores, the
 * memory layout behind GridAt, and how ShiftWave moves the depth plane. The tests share two
 * globals, g_flagGrid and g_waveTick, which the fixture resets before each test, so no test
 * depends on another's shifts. Tests that move the wave first copy the whole grid, or its depth
 * plane through ZPlane, and compare the shifted grid with that copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "scene/flag_grid.h"

namespace {

// Comparing the representation tells 0.0f from -0.0f, which == on floats does not. The memcpy
// reads it without the undefined behaviour of a pointer cast.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

std::vector<float> ZPlane() {
  std::vector<float> z;
  // Rows go outermost so that Z finds column i of row j at j * kGridSide + i; (7, 3) is element
  // 142.
  for (int j = 0; j < kGridSide; ++j)
    for (int i = 0; i < kGridSide; ++i) z.push_back(GridAt(i, j, 2));
  return z;
}

float Z(const std::vector<float>& plane, int i, int j) { return plane[j * kGridSide + i]; }

class FlagGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(g_flagGrid, 0, sizeof g_flagGrid);
    g_waveTick = 0;
    InitFlagGrid();
  }
};

// The x of column `index`, the y of row `index` and the depth of column
// `index`, as single-precision counters, 5u formed exactly, 4.4f and
// 3.14159f make them.
struct ValuesAt {
  int index;
  float coordinate;
  float depth;
};

// Indices 21 and 22 step from -0.2 to 0.2: no column holds 0, which is how 45 columns reach from
// -4.4 to 4.6 in steps of 0.2.
const ValuesAt kValuesAt[] = {
    {0, -4.40000010f, 0.0f},
    {1, -4.20000029f, 0.139172986f},
    {2, -4.0f, 0.275637150f},
    {11, -2.19999981f, 0.999390781f},
    {21, -0.199999809f, 0.207913816f},
    {22, 0.199999809f, -0.0697538257f},
    {23, 0.399999619f, -0.207908854f},
    {33, 2.39999771f, -0.999391019f},
    {43, 4.39999628f, -0.139180511f},
    {44, 4.59999609f, -0.00000773352167f},
};

TEST_F(FlagGridTest, CoordinatesAndDepthsMatchBitForBit) {
  for (const ValuesAt& at : kValuesAt) {
    SCOPED_TRACE(at.index);
    for (int other = 0; other < kGridSide; ++other) {
      EXPECT_EQ(Bits(GridAt(at.index, other, 0)), Bits(at.coordinate)) << "x, row " << other;
      EXPECT_EQ(Bits(GridAt(other, at.index, 1)), Bits(at.coordinate)) << "y, column " << other;
      EXPECT_EQ(Bits(GridAt(at.index, other, 2)), Bits(at.depth)) << "z, row " << other;
    }
  }
}

TEST_F(FlagGridTest, WritesEveryElementAndKeepsTheLayout) {
  // Sentinels instead of zeros show an element the loops never reach.
  const float sentinel = std::nanf("");
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < kGridSide; ++j)
      for (int i = 0; i < kGridSide; ++i) GridAt(i, j, k) = sentinel;
  InitFlagGrid();
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < kGridSide; ++j)
      for (int i = 0; i < kGridSide; ++i) ASSERT_FALSE(std::isnan(GridAt(i, j, k))) << i << "," << j << "," << k;

  const float* flat = &g_flagGrid[0][0][0];
  // x runs fastest, then y, then the coordinate: 7 + 135 + 4050 = element 4192.
  EXPECT_EQ(&GridAt(7, 3, 2), flat + 7 + 45 * 3 + 2025 * 2);
  EXPECT_EQ(sizeof g_flagGrid, 6075 * sizeof(float));
}

TEST_F(FlagGridTest, SecondPassForIndex22OverwritesTheFirst) {
  // Pass 22 (u = 4.40000010) would store coordinate 0 and depth 0.0697588772.
  const float lostDepth = 0.0697588772f;
  for (int j = 0; j < kGridSide; ++j)
    for (int i = 0; i < kGridSide; ++i) {
      // Compared as floats, so -0.0f is refused as well.
      ASSERT_NE(GridAt(i, j, 0), 0.0f);
      ASSERT_NE(GridAt(i, j, 1), 0.0f);
      ASSERT_NE(Bits(GridAt(i, j, 2)), Bits(lostDepth));
    }
}

TEST_F(FlagGridTest, FirstTwoShiftsChangeNothingAndTheThirdOnlyDepth) {
  std::vector<float> before(&g_flagGrid[0][0][0], &g_flagGrid[0][0][0] + 6075);
  ShiftWave();
  ShiftWave();
  EXPECT_EQ(0, std::memcmp(before.data(), g_flagGrid, sizeof g_flagGrid));
  EXPECT_EQ(g_waveTick, 2);

  ShiftWave();
  EXPECT_EQ(g_waveTick, 1);
  EXPECT_EQ(0, std::memcmp(before.data(), g_flagGrid, 2 * 2025 * sizeof(float)))
      << "x and y never move";
  EXPECT_NE(0, std::memcmp(before.data() + 2 * 2025, &g_flagGrid[2][0][0], 2025 * sizeof(float)));
}

TEST_F(FlagGridTest, OneShiftCopiesColumnZeroToTheEndBeforeShifting) {
  const std::vector<float> initial = ZPlane();
  for (int call = 0; call < 3; ++call) ShiftWave();
  for (int j = 0; j < kGridSide; ++j) {
    for (int i = 0; i <= 42; ++i) ASSERT_EQ(Bits(GridAt(i, j, 2)), Bits(Z(initial, i + 1, j)));
    // Column 44 takes column 0's old value before the columns move left, so the move brings it
    // into 43 while 44 keeps it too.
    EXPECT_EQ(Bits(GridAt(43, j, 2)), Bits(Z(initial, 0, j)));
    EXPECT_EQ(Bits(GridAt(44, j, 2)), Bits(Z(initial, 0, j)));
  }
  for (int j = 0; j < kGridSide; ++j)
    for (int i = 0; i < kGridSide; ++i)
      ASSERT_NE(Bits(GridAt(i, j, 2)), Bits(-0.00000773352167f)) << "the old column 44 is gone";
}

TEST_F(FlagGridTest, ShiftsHappenOnEveryOddCallFromTheThirdAndRepeatAfter44) {
  const std::vector<float> initial = ZPlane();
  int shifts = 0;
  for (int call = 1; call <= 89; ++call) {
    const std::vector<float> before = ZPlane();
    ShiftWave();
    const bool shifted = ZPlane() != before;
    EXPECT_EQ(shifted, call >= 3 && call % 2 == 1) << "call " << call;
    shifts += shifted;
    EXPECT_EQ(g_waveTick, call % 2 == 1 ? 1 : 2);
  }
  // Calls 3, 5, ... 89 make 44 shifts. Columns 0 to 43 form a ring of 44, so that many shifts
  // bring each back to its start, while column 44 stays a copy of 43.
  EXPECT_EQ(shifts, 44);
  for (int j = 0; j < kGridSide; ++j) {
    for (int i = 0; i <= 43; ++i) ASSERT_EQ(Bits(GridAt(i, j, 2)), Bits(Z(initial, i, j))) << i;
    EXPECT_EQ(Bits(GridAt(44, j, 2)), Bits(GridAt(43, j, 2)));
  }
}

}  // namespace
