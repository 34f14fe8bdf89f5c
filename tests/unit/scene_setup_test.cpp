/*
 * Checks the scene's one-time setup, its resize and its texture upload through the calls the GL
 * double records. ExpectCalls compares the whole list, so order, arguments and the absence of
 * extra calls are all tested. The fixture writes a 2 × 2 texture before each test, and tests that
 * need other contents overwrite the file before loading.
 */
#include "unit/program_fixture.h"

namespace {

using testing_support::ProgramTest;

// The near plane is the single-precision 0.1 widened.
constexpr double kNear = 0.100000001490116119384765625;

struct GlStep {
  const char* name;
  std::vector<double> args;
};

// Arguments are compared as exact doubles, so expected values need the precision the program
// passed. A wrong length ends this helper but not the test that called it.
void ExpectCalls(const std::vector<GlStep>& expected) {
  const auto& calls = gldouble::Calls();
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(calls[i].name, expected[i].name) << "step " << i + 1;
    EXPECT_EQ(calls[i].args, expected[i].args) << "step " << i + 1 << " " << expected[i].name;
  }
}

TEST_F(ProgramTest, SetupSceneUploadsTheTextureSetsTheStateAndProjectsForTheWindow) {
  SetupScene(640, 480);
  ExpectCalls({
      {"glGenTextures", {1}},
      {"glBindTexture", {GL_TEXTURE_2D, 1}},
      {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}},
      {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}},
      {"glTexImage2D", {GL_TEXTURE_2D, 0, 3, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE}},
      {"glEnable", {GL_TEXTURE_2D}},
      {"glClearColor", {0, 0, 0, 0}},
      {"glClearDepth", {1.0}},
      {"glDepthFunc", {GL_LESS}},
      {"glEnable", {GL_DEPTH_TEST}},
      {"glShadeModel", {GL_SMOOTH}},
      {"glMatrixMode", {GL_PROJECTION}},
      {"glLoadIdentity", {}},
      {"gluPerspective", {45.0, 640.0 / 480.0, kNear, 100.0}},
      {"glMatrixMode", {GL_MODELVIEW}},
  });
  // Entry 13 is the gluPerspective call. The literal pins a quotient taken in double precision; a
  // float one would be about 1.33333337.
  EXPECT_EQ(gldouble::Calls()[13].args[1], 1.3333333333333333);
  EXPECT_EQ(g_textureName[0], 1u);
  EXPECT_EQ(GridAt(44, 0, 0), 4.59999609f) << "the grid is built last";
  EXPECT_TRUE(gldouble::Violations().empty());
}

TEST_F(ProgramTest, ResizeSceneReplacesAZeroHeightByOne) {
  struct Case {
    int width, height;
    double aspect;
  };
  for (const Case& c : {Case{800, 0, 800.0}, Case{0, 0, 0.0}, Case{640, 480, 640.0 / 480.0}}) {
    SCOPED_TRACE(c.width);
    // Each case needs an empty list, since ExpectCalls compares everything recorded.
    gldouble::Reset();
    ResizeScene(c.width, c.height);
    ExpectCalls({
        {"glViewport", {0, 0, static_cast<double>(c.width), c.height == 0 ? 1.0 : c.height}},
        {"glMatrixMode", {GL_PROJECTION}},
        {"glLoadIdentity", {}},
        {"gluPerspective", {45.0, c.aspect, kNear, 100.0}},
        {"glMatrixMode", {GL_MODELVIEW}},
    });
  }
}

TEST_F(ProgramTest, SetupSceneWithZeroHeightDoesNotDivideByZero) {
  SetupScene(640, 0);
  // The projection is the fourteenth call of the setup, as in the full list above. A height of 0
  // taken as 1 makes the aspect 640 / 1.
  const auto& perspective = gldouble::Calls()[13];
  ASSERT_EQ(perspective.name, "gluPerspective");
  EXPECT_EQ(perspective.args[1], 640.0);
}

TEST_F(ProgramTest, TheTextureGoesUpBottomRowFirstWithAlignedRows) {
  // 3 × 2, so the first 9-byte row is padded to 12 for the GL's unpack
  // alignment; GL reads the last row's 9 bytes and not its padding.
  bmp_writer::Picture picture(3, 2);
  // Each channel value within a row is different, so swapped channels, pixels or rows would show.
  picture.pixels = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90},   // top
                    {11, 21, 31}, {41, 51, 61}, {71, 81, 91}};  // bottom
  WriteTexture(bmp_writer::EncodeBmp(picture, bmp_writer::Format{}));
  LoadFlagTexture();
  ASSERT_EQ(gldouble::Uploads().size(), 1u);
  const auto& upload = gldouble::Uploads()[0];
  ASSERT_NE(g_textureImage, nullptr) << "the scene keeps the record it uploaded from";
  EXPECT_EQ(g_textureImage->sizeX, 3);
  EXPECT_EQ(upload.width, 3);
  EXPECT_EQ(upload.height, 2);
  // 12 bytes for the padded bottom row plus 9 for the top one.
  ASSERT_EQ(upload.pixels.size(), 21u);
  const std::vector<uint8_t> bottom(upload.pixels.begin(), upload.pixels.begin() + 9);
  const std::vector<uint8_t> top(upload.pixels.begin() + 12, upload.pixels.begin() + 21);
  EXPECT_EQ(bottom, (std::vector<uint8_t>{11, 21, 31, 41, 51, 61, 71, 81, 91})) << "t = 0 is the bottom";
  EXPECT_EQ(top, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST_F(ProgramTest, AnUnloadableTextureEndsTheProcessBeforeAnyGlCall) {
  // The file carries the right signature but ends long before a full header.
  WriteTexture({'B', 'M', 0, 0});
  try {
    LoadFlagTexture();
    FAIL() << "the process should have ended";
  } catch (const win32double::ProcessExit& exit) {
    // The double throws where the real call would end the process, which lets the test go on to
    // look at the recorded calls.
    EXPECT_EQ(exit.code, 1u);
  }
  EXPECT_EQ(gldouble::CallCount(), 0u);
}

}  // namespace
