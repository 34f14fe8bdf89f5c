// The grid's two operations, alone.
#include <benchmark/benchmark.h>

#include "scene/flag_grid.h"

namespace {

void BM_InitFlagGrid(benchmark::State& state) {
  for (auto _ : state) {
    InitFlagGrid();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InitFlagGrid);

// Averaged over calls: one call in two moves the wave, the other only counts.
void BM_ShiftWave(benchmark::State& state) {
  InitFlagGrid();
  g_waveTick = 0;
  for (auto _ : state) {
    ShiftWave();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShiftWave);

}  // namespace
