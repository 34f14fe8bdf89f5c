// The flag's vertex positions and the wave that travels along them.
#pragma once

#include <stdint.h>

constexpr int kGridSide = 45;

// 45 × 45 × 3 floats in one block, column index fastest: element
// (column i, row j, component k) lies at i + 45·j + 2025·k, so the block is
// an x plane, a y plane and a z plane. Address it through GridAt only.
using FlagGrid = float[3][kGridSide][kGridSide];

extern FlagGrid g_flagGrid;
extern int32_t g_waveTick;

// component: 0 = x, 1 = y, 2 = z (depth).
inline float& GridAt(int column, int row, int component) {
  return g_flagGrid[component][row][column];
}

// Lays out the lattice and one period of the sine wave across the columns.
void InitFlagGrid();

// Moves the wave one column towards column 0 on every second call from the
// third on. Touches the z plane only.
void ShiftWave();
