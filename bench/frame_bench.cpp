// RenderFrame against the null GL, beside the least any frame can cost: the
// same GL calls in the same order, their arguments read from a table made
// beforehand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/ratios.h"
#include "scene/flag_grid.h"
#include "scene/scene.h"

namespace {

constexpr int kQuadsPerSide = kGridSide - 1;

struct Corner {
  GLfloat s, t, x, y, z;
};

// The frame's 7744 corners as RenderFrame sends them: column-major quads,
// (i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j).
std::vector<Corner> FrameCorners() {
  std::vector<Corner> corners;
  corners.reserve(size_t{kQuadsPerSide} * kQuadsPerSide * 4);
  const auto coord = [](int n) { return static_cast<GLfloat>(static_cast<double>(n) / kQuadsPerSide); };
  for (int i = 0; i < kQuadsPerSide; ++i) {
    for (int j = 0; j < kQuadsPerSide; ++j) {
      const int at[4][2] = {{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}};
      for (const auto& c : at)
        corners.push_back(Corner{coord(c[0]), coord(c[1]), GridAt(c[0], c[1], 0),
                                 GridAt(c[0], c[1], 1), GridAt(c[0], c[1], 2)});
    }
  }
  return corners;
}

// 10 calls before glBegin, two a corner, glEnd: RenderFrame's sequence of
// calls for one frame.
int64_t CallsPerFrame(const std::vector<Corner>& corners) {
  return 10 + 2 * static_cast<int64_t>(corners.size()) + 1;
}

void SetCounters(benchmark::State& state, int64_t calls) {
  state.counters["gl_calls"] = static_cast<double>(calls);
  // Seconds a call, shown with an SI prefix (n).
  state.counters["per_call"] = benchmark::Counter(
      static_cast<double>(calls),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RenderFrame(benchmark::State& state) {
  InitFlagGrid();
  g_waveTick = 0;
  g_angleX = g_angleY = g_angleZ = 0.0f;
  g_textureName[0] = 1;
  const int64_t calls = CallsPerFrame(FrameCorners());
  for (auto _ : state) RenderFrame();
  SetCounters(state, calls);
}
BENCHMARK(BM_RenderFrame);

// The same sequence as RenderFrame, every argument read from the table.
void BareFrame(const std::vector<Corner>& corners) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -12.0f);
  glRotatef(0.0f, 1.0f, 0.0f, 0.0f);
  glRotatef(0.0f, 0.0f, 1.0f, 0.0f);
  glRotatef(0.0f, 0.0f, 0.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, 1);
  glPolygonMode(GL_BACK, GL_FILL);
  glPolygonMode(GL_FRONT, GL_LINE);
  glBegin(GL_QUADS);
  for (const Corner& c : corners) {
    glTexCoord2f(c.s, c.t);
    glVertex3f(c.x, c.y, c.z);
  }
  glEnd();
}

// The calls alone: the same sequence with constant arguments, so no memory
// is read for them. The floor under any frame, table or not.
void CallsOnlyFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -12.0f);
  glRotatef(0.0f, 1.0f, 0.0f, 0.0f);
  glRotatef(0.0f, 0.0f, 1.0f, 0.0f);
  glRotatef(0.0f, 0.0f, 0.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, 1);
  glPolygonMode(GL_BACK, GL_FILL);
  glPolygonMode(GL_FRONT, GL_LINE);
  glBegin(GL_QUADS);
  for (int n = 0; n < kQuadsPerSide * kQuadsPerSide * 4; ++n) {
    glTexCoord2f(0.5f, 0.5f);
    glVertex3f(0.0f, 0.0f, -1.0f);
  }
  glEnd();
}

void BM_BareFrame(benchmark::State& state) {
  InitFlagGrid();
  const std::vector<Corner> corners = FrameCorners();
  for (auto _ : state) BareFrame(corners);
  SetCounters(state, CallsPerFrame(corners));
}
BENCHMARK(BM_BareFrame);

// The three side by side: short batches of each in turn, keeping each one's
// fastest batch. A shared machine slows whole stretches of a run; turn about
// and the minimum keep that out of the ratio.
void BM_RenderFrameVersusBare(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 16;
  InitFlagGrid();
  g_waveTick = 0;
  const std::vector<Corner> corners = FrameCorners();
  double best[3] = {1e300, 1e300, 1e300};
  for (auto _ : state) {
    for (int side = 0; side < 3; ++side) {
      const Clock::time_point start = Clock::now();
      for (int n = 0; n < kBatch; ++n) {
        if (side == 0)
          RenderFrame();
        else if (side == 1)
          BareFrame(corners);
        else
          CallsOnlyFrame();
      }
      const std::chrono::duration<double, std::nano> spent = Clock::now() - start;
      best[side] = std::min(best[side], spent.count() / kBatch);
    }
  }
  state.counters["render_ns"] = best[0];
  state.counters["bare_ns"] = best[1];
  state.counters["calls_only_ns"] = best[2];
  state.counters["ratio"] = best[0] / best[1];
  state.counters["ratio_to_calls"] = best[0] / best[2];
}
BENCHMARK(BM_RenderFrameVersusBare);

const bench::Ratio kFrameRatio("RenderFrame / bare loop, fastest batches (bound: at most 1.10)",
                               "BM_RenderFrameVersusBare", "ratio", bench::Ratio::Kind::kCounter);
const bench::Ratio kFrameFloorRatio("RenderFrame / the calls with constant arguments, fastest batches",
                                    "BM_RenderFrameVersusBare", "ratio_to_calls",
                                    bench::Ratio::Kind::kCounter);
const bench::Ratio kFrameMedianRatio("RenderFrame / bare loop, run against run",
                                     "BM_RenderFrame", "BM_BareFrame");

}  // namespace
