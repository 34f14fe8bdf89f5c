/*
 * Tests frames of the flag by the GL calls that RenderFrame leaves in the recording double. SetUp
 * builds the scene and then empties the record, so the indices and counts in the tests refer to
 * frames alone. Expected vertices are read from the program's own grid, and a quad is found by its
 * first texture coordinate. Where exact rounding matters, floats are compared by their bits. The
 * later tests follow the angles and the wave from one frame to the next.
 */
#include <array>
#include <cmath>

#include "unit/program_fixture.h"

namespace {

using testing_support::ProgramTest;

// Comparing bits allows no tolerance and tells 0.0 from -0.0, which == does not. The memcpy reads
// the representation without breaking the aliasing rules.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Ten calls come before the quads: four of state, five on the matrix, and glBegin. Each of the 44
// × 44 = 1936 quads takes four pairs of texture coordinate and vertex, and glEnd closes the frame:
// 15499 calls in all.
constexpr size_t kCallsPerFrame = 10 + 1936 * 8 + 1;

// Reads the grid as it stands now, so it matches a recorded frame only while the wave has not
// moved since that frame was drawn.
std::vector<double> Vertex(int i, int j) {
  return {GridAt(i, j, 0), GridAt(i, j, 1), GridAt(i, j, 2)};
}

// i / 44 rounded to single precision. Kept in floats: GCC 12 at -O2 has
// been seen to vectorise (double)(float)(i / 44.0) and drop the rounding.
float TexStep(int i) {
  static const std::array<float, 45> steps = [] {
    std::array<float, 45> s{};
    for (int n = 0; n < 45; ++n) s[n] = static_cast<float>(n / 44.0);
    return s;
  }();
  return steps[i];
}

// Widening a float to double loses nothing, so these can be compared with recorded arguments by
// plain equality.
std::vector<double> TexCoord(int i, int j) { return {TexStep(i), TexStep(j)}; }

class FrameTest : public ProgramTest {
 protected:
  // The base goes first, since its reset would wipe out what SetupScene leaves. Clearing comes
  // last, or the set-up's own calls would be counted with the first frame's.
  void SetUp() override {
    ProgramTest::SetUp();
    SetupScene(640, 480);
    gldouble::ClearCalls();
  }

  // The calls of the frame named so, in order.
  static std::vector<gldouble::Call> Named(const std::string& name) {
    std::vector<gldouble::Call> named;
    for (const auto& c : gldouble::Calls())
      if (c.name == name) named.push_back(c);
    return named;
  }

  // Without a glBegin this gives the number of calls, which leaves QuadAt nothing to search.
  static size_t BeginAt() {
    const auto& calls = gldouble::Calls();
    for (size_t n = 0; n < calls.size(); ++n)
      if (calls[n].name == "glBegin") return n;
    return calls.size();
  }

  // Where the quad of column i, row j starts among the frame's calls, found
  // by its first texture coordinate rather than by its place in the frame.
  static size_t QuadAt(int i, int j) {
    const auto& calls = gldouble::Calls();
    const std::vector<double> first = TexCoord(i, j);
    // Moves a whole quad at a time and wants one more call after it, the glEnd. In a full frame
    // glBegin is call 9, the last quad starts at 15490, and 15490 + 8 = 15498 is glEnd.
    for (size_t at = BeginAt() + 1; at + 8 < calls.size(); at += 8)
      if (calls[at].name == "glTexCoord2f" && calls[at].args == first) return at;
    ADD_FAILURE() << "no quad at " << i << "," << j;
    return 0;
  }
};

TEST_F(FrameTest, SetsTheMatrixAndTheFacesThenDrawsEachQuadOnce) {
  RenderFrame();
  const auto& calls = gldouble::Calls();
  ASSERT_EQ(calls.size(), kCallsPerFrame);
  EXPECT_TRUE(gldouble::Violations().empty());
  ASSERT_EQ(Named("glBegin").size(), 1u);
  ASSERT_EQ(Named("glEnd").size(), 1u);
  EXPECT_EQ(Named("glBegin")[0].args, (std::vector<double>{GL_QUADS}));
  EXPECT_EQ(calls.back().name, "glEnd");

  // Before the quads, in any order but the matrix's: cleared, the flag's
  // texture bound, the side facing the viewer filled and the far side
  // outlined, the flag placed and then turned about x, y and z.
  using Step = std::pair<std::string, std::vector<double>>;
  const size_t begin = BeginAt();
  std::vector<Step> state, matrix;
  for (size_t n = 0; n < begin; ++n) {
    const std::string_view name = calls[n].name;
    const bool onTheMatrix = name == "glLoadIdentity" || name == "glTranslatef" || name == "glRotatef";
    (onTheMatrix ? matrix : state).emplace_back(name, calls[n].args);
  }
  EXPECT_EQ(matrix, (std::vector<Step>{{"glLoadIdentity", {}},
                                       {"glTranslatef", {0, 0, -12}},
                                       {"glRotatef", {0, 1, 0, 0}},
                                       {"glRotatef", {0, 0, 1, 0}},
                                       {"glRotatef", {0, 0, 0, 1}}}));
  std::vector<Step> expectedState = {
      {"glClear", {0x4100}},
      {"glBindTexture", {GL_TEXTURE_2D, static_cast<double>(g_textureName[0])}},
      {"glPolygonMode", {GL_BACK, GL_FILL}},
      {"glPolygonMode", {GL_FRONT, GL_LINE}},
  };
  // Sorting both lists makes the order of the state calls irrelevant. The matrix calls were
  // compared unsorted because transforms do not commute.
  std::sort(state.begin(), state.end());
  std::sort(expectedState.begin(), expectedState.end());
  EXPECT_EQ(state, expectedState);

  // 44 × 44 quads, each once, wound alike, each texture coordinate before
  // its vertex.
  bool drawn[44][44] = {};
  int quads = 0;
  // After the last whole quad, at is the index of glEnd and the loop stops; leftover calls before
  // it would trip the check below.
  for (size_t at = begin + 1; at + 1 < calls.size(); at += 8, ++quads) {
    ASSERT_LT(at + 8, calls.size()) << "a quad cut short";
    ASSERT_EQ(calls[at].name, "glTexCoord2f") << "call " << at;
    // Rounding recovers the index from the single-precision step: 0.0227272734 × 44 is just over 1
    // and gives 1.
    const int i = static_cast<int>(std::lround(calls[at].args[0] * 44));
    const int j = static_cast<int>(std::lround(calls[at].args[1] * 44));
    ASSERT_TRUE(i >= 0 && i < 44 && j >= 0 && j < 44) << "call " << at;
    ASSERT_FALSE(drawn[i][j]) << "quad " << i << "," << j << " drawn twice";
    drawn[i][j] = true;
    const int corners[4][2] = {{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}};
    for (int k = 0; k < 4; ++k) {
      const auto& [ci, cj] = corners[k];
      ASSERT_EQ(calls[at + 2 * k].name, "glTexCoord2f") << i << "," << j;
      ASSERT_EQ(calls[at + 2 * k].args, TexCoord(ci, cj)) << i << "," << j;
      ASSERT_EQ(calls[at + 2 * k + 1].name, "glVertex3f") << i << "," << j;
      ASSERT_EQ(calls[at + 2 * k + 1].args, Vertex(ci, cj)) << i << "," << j;
    }
  }
  // No quad repeats and each is in range, so a count of 1936 also proves that none is missing.
  EXPECT_EQ(quads, 44 * 44);
}

TEST_F(FrameTest, FirstAndLastQuadBitForBit) {
  RenderFrame();
  const auto& calls = gldouble::Calls();
  // The grid is square in x and y, so one constant serves both; the depths d1, d43 and d44 follow
  // the column alone.
  const float c = -4.40000010f, next = -4.20000029f, last = 4.59999609f, beforeLast = 4.39999628f;
  const float d1 = 0.139172986f, d43 = -0.139180511f, d44 = -0.00000773352167f;
  const float texFirst = 0.0227272734f, texBeforeLast = static_cast<float>(43 / 44.0);
  const std::vector<std::vector<float>> first = {
      {0, 0}, {c, c, 0}, {0, texFirst}, {c, next, 0}, {texFirst, texFirst}, {next, next, d1},
      {texFirst, 0}, {next, c, d1}};
  const std::vector<std::vector<float>> lastQuad = {
      {texBeforeLast, texBeforeLast}, {beforeLast, beforeLast, d43}, {texBeforeLast, 1},
      {beforeLast, last, d43}, {1, 1}, {last, last, d44}, {1, texBeforeLast}, {last, beforeLast, d44}};
  // Recorded arguments are doubles, so they are narrowed back to float before their bits are
  // compared.
  auto check = [&](size_t start, const std::vector<std::vector<float>>& expected) {
    for (size_t n = 0; n < expected.size(); ++n)
      for (size_t a = 0; a < expected[n].size(); ++a)
        EXPECT_EQ(Bits(static_cast<float>(calls[start + n].args[a])), Bits(expected[n][a]))
            << calls[start + n].name << " #" << n << " arg " << a;
  };
  check(QuadAt(0, 0), first);
  check(QuadAt(43, 43), lastQuad);
}

TEST_F(FrameTest, TextureCoordinatesAreExactSteps) {
  const std::pair<int, float> steps[] = {{0, 0.0f}, {1, 0.0227272734f}, {11, 0.25f},
                                         {22, 0.5f}, {33, 0.75f}, {44, 1.0f}};
  RenderFrame();
  const auto& calls = gldouble::Calls();
  for (const auto& [index, value] : steps) {
    // The first vertex of quad (index, 0) carries s = index / 44, for index < 44;
    // s = 1 is the third vertex of a quad of column 43.
    const size_t call = index < 44 ? QuadAt(index, 0) : QuadAt(43, 0) + 4;
    // The 4 added for index 44 skips two pairs of texture coordinate and vertex.
    EXPECT_EQ(Bits(static_cast<float>(calls[call].args[0])), Bits(value)) << index;
  }
}

TEST_F(FrameTest, AnglesAreSinglePrecisionRunningSums) {
  // These frames make 1200 × 15499 = 18,598,800 calls, checked by count with recording off. The
  // sums are not wrapped at 360, and they carry the rounding of 1200 additions: 0.4 a frame gives
  // 479.994965, not 480.
  gldouble::SetRecording(false);
  for (int n = 0; n < 1200; ++n) RenderFrame();
  EXPECT_EQ(Bits(g_angleX), Bits(359.99762f));
  EXPECT_EQ(Bits(g_angleY), Bits(239.997482f));
  EXPECT_EQ(Bits(g_angleZ), Bits(479.994965f));
  EXPECT_TRUE(gldouble::Violations().empty());
  EXPECT_EQ(gldouble::CallCount(), 1200u * kCallsPerFrame);
}

TEST_F(FrameTest, TheSecondFrameIsDrawnWithTheFirstStepOfAngles) {
  RenderFrame();
  // Without this the record would hold six rotations, the first three all at angle 0.
  gldouble::ClearCalls();
  RenderFrame();
  const auto rotations = Named("glRotatef");
  ASSERT_EQ(rotations.size(), 3u);
  EXPECT_EQ(rotations[0].args, (std::vector<double>{0.3f, 1, 0, 0}));
  EXPECT_EQ(rotations[1].args, (std::vector<double>{0.2f, 0, 1, 0}));
  EXPECT_EQ(rotations[2].args, (std::vector<double>{0.4f, 0, 0, 1}));
}

TEST_F(FrameTest, TheFourthFrameIsTheFirstWithTheMovedWave) {
  // Both depths are read before any frame is drawn, because by the fourth frame the wave has moved
  // the grid.
  const float initialDepth = GridAt(0, 0, 2);
  const float column1Depth = GridAt(1, 0, 2);
  std::vector<float> firstVertexDepth;
  for (int frame = 1; frame <= 4; ++frame) {
    // QuadAt returns the first match, so an uncleared record would give frame 1's quad each time.
    gldouble::ClearCalls();
    RenderFrame();
    firstVertexDepth.push_back(static_cast<float>(gldouble::Calls()[QuadAt(0, 0) + 1].args[2]));
  }
  EXPECT_EQ(firstVertexDepth, (std::vector<float>{initialDepth, initialDepth, initialDepth, column1Depth}));
}

}  // namespace
