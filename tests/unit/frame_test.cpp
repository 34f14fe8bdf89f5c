#include "unit/program_fixture.h"

namespace {

using testing_support::ProgramTest;

uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

class FrameTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SetupScene(640, 480);
    gldouble::ClearCalls();
  }
};

std::vector<double> Vertex(int i, int j) {
  return {GridAt(i, j, 0), GridAt(i, j, 1), GridAt(i, j, 2)};
}

TEST_F(FrameTest, OneFrameIsTheTabledSequence) {
  RenderFrame();
  const auto& calls = gldouble::Calls();
  ASSERT_EQ(calls.size(), 10u + 1936u * 8u + 1u);
  const std::vector<std::pair<std::string, std::vector<double>>> head = {
      {"glClear", {0x4100}},
      {"glLoadIdentity", {}},
      {"glTranslatef", {0, 0, -12}},
      {"glRotatef", {0, 1, 0, 0}},
      {"glRotatef", {0, 0, 1, 0}},
      {"glRotatef", {0, 0, 0, 1}},
      {"glBindTexture", {GL_TEXTURE_2D, static_cast<double>(g_textureName[0])}},
      {"glPolygonMode", {GL_BACK, GL_FILL}},
      {"glPolygonMode", {GL_FRONT, GL_LINE}},
      {"glBegin", {GL_QUADS}},
  };
  for (size_t n = 0; n < head.size(); ++n) {
    EXPECT_EQ(calls[n].name, head[n].first);
    EXPECT_EQ(calls[n].args, head[n].second) << head[n].first;
  }
  EXPECT_EQ(calls.back().name, "glEnd");
  EXPECT_TRUE(gldouble::Violations().empty());

  // Column-major quads, each texture coordinate before its vertex.
  size_t at = head.size();
  for (int i = 0; i < 44; ++i)
    for (int j = 0; j < 44; ++j) {
      const int corners[4][2] = {{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}};
      for (const auto& corner : corners) {
        ASSERT_EQ(calls[at].name, "glTexCoord2f") << i << "," << j;
        ASSERT_EQ(calls[at].args[0], static_cast<float>(corner[0] / 44.0));
        ASSERT_EQ(calls[at].args[1], static_cast<float>(corner[1] / 44.0));
        ASSERT_EQ(calls[at + 1].name, "glVertex3f");
        ASSERT_EQ(calls[at + 1].args, Vertex(corner[0], corner[1])) << i << "," << j;
        at += 2;
      }
    }
}

TEST_F(FrameTest, FirstAndLastQuadBitForBit) {
  RenderFrame();
  const auto& calls = gldouble::Calls();
  const float c = -4.40000010f, next = -4.20000029f, last = 4.59999609f, beforeLast = 4.39999628f;
  const float d1 = 0.139172986f, d43 = -0.139180511f, d44 = -0.00000773352167f;
  const float texFirst = 0.0227272734f, texBeforeLast = static_cast<float>(43 / 44.0);
  const std::vector<std::vector<float>> first = {
      {0, 0}, {c, c, 0}, {0, texFirst}, {c, next, 0}, {texFirst, texFirst}, {next, next, d1},
      {texFirst, 0}, {next, c, d1}};
  const std::vector<std::vector<float>> lastQuad = {
      {texBeforeLast, texBeforeLast}, {beforeLast, beforeLast, d43}, {texBeforeLast, 1},
      {beforeLast, last, d43}, {1, 1}, {last, last, d44}, {1, texBeforeLast}, {last, beforeLast, d44}};
  auto check = [&](size_t start, const std::vector<std::vector<float>>& expected) {
    for (size_t n = 0; n < expected.size(); ++n)
      for (size_t a = 0; a < expected[n].size(); ++a)
        EXPECT_EQ(Bits(static_cast<float>(calls[start + n].args[a])), Bits(expected[n][a]))
            << calls[start + n].name << " #" << n << " arg " << a;
  };
  check(10, first);
  check(calls.size() - 1 - 8, lastQuad);
}

TEST_F(FrameTest, TextureCoordinatesAreExactSteps) {
  const std::pair<int, float> steps[] = {{0, 0.0f}, {1, 0.0227272734f}, {11, 0.25f},
                                         {22, 0.5f}, {33, 0.75f}, {44, 1.0f}};
  RenderFrame();
  const auto& calls = gldouble::Calls();
  for (const auto& [index, value] : steps) {
    // The first vertex of quad (index, 0) carries s = index / 44, for index < 44;
    // s = 1 is the third vertex of a quad of column 43.
    const int column = index < 44 ? index : 43;
    const size_t quad = 10 + static_cast<size_t>(column) * 44 * 8;
    const size_t call = index < 44 ? quad : quad + 4;
    EXPECT_EQ(Bits(static_cast<float>(calls[call].args[0])), Bits(value)) << index;
  }
}

TEST_F(FrameTest, AnglesAreSinglePrecisionRunningSums) {
  gldouble::SetRecording(false);
  for (int n = 0; n < 1200; ++n) RenderFrame();
  EXPECT_EQ(Bits(g_angleX), Bits(359.99762f));
  EXPECT_EQ(Bits(g_angleY), Bits(239.997482f));
  EXPECT_EQ(Bits(g_angleZ), Bits(479.994965f));
  EXPECT_TRUE(gldouble::Violations().empty());
  EXPECT_EQ(gldouble::CallCount(), 1200u * (10 + 1936 * 8 + 1));
}

TEST_F(FrameTest, TheSecondFrameIsDrawnWithTheFirstStepOfAngles) {
  RenderFrame();
  gldouble::ClearCalls();
  RenderFrame();
  const auto& calls = gldouble::Calls();
  EXPECT_EQ(calls[3].args[0], 0.3f);
  EXPECT_EQ(calls[4].args[0], 0.2f);
  EXPECT_EQ(calls[5].args[0], 0.4f);
}

TEST_F(FrameTest, TheFourthFrameIsTheFirstWithTheMovedWave) {
  const float initialDepth = GridAt(0, 0, 2);
  const float column1Depth = GridAt(1, 0, 2);
  std::vector<float> firstVertexDepth;
  for (int frame = 1; frame <= 4; ++frame) {
    gldouble::ClearCalls();
    RenderFrame();
    firstVertexDepth.push_back(static_cast<float>(gldouble::Calls()[11].args[2]));
  }
  EXPECT_EQ(firstVertexDepth, (std::vector<float>{initialDepth, initialDepth, initialDepth, column1Depth}));
}

}  // namespace
