// The program's own frames, read back before each swap, against where the
// geometry puts the flag: frame 1 upright, filled and textured on black; a
// frame with the far side turned to the viewer drawn as outlines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win32.h"
#include "tests/frames/flag_geometry.h"
#include "tests/frames/program_run.h"
#include "tools/flag_texture_colors.h"

namespace frames {
namespace {

using flag_texture::Rgb;

// Rasterisation decides the pixels along the outline; nothing else may
// differ from the prediction.
constexpr int kEdgeMargin = 3;
// Linear filtering blends neighbouring texels only along the cross and the
// letter; a field's colour is otherwise exact.
constexpr int kColourTolerance = 40;

const Rgb kPalette[] = {flag_texture::kTopLeft,    flag_texture::kTopRight,
                        flag_texture::kBottomLeft, flag_texture::kBottomRight,
                        flag_texture::kCross,      flag_texture::kLetter};

bool Near(const unsigned char* p, Rgb c) {
  return std::abs(p[0] - c.r) <= kColourTolerance && std::abs(p[1] - c.g) <= kColourTolerance &&
         std::abs(p[2] - c.b) <= kColourTolerance;
}

bool Black(const unsigned char* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

struct Census {
  int inside = 0, insideBlack = 0, insideTexture = 0;
  int outside = 0, outsideNotBlack = 0;
};

Census Count(const Frame& frame, const Coverage& coverage) {
  Census c;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const unsigned char* p = frame.At(x, y);
      if (coverage.SurelyInside(x, y, kEdgeMargin)) {
        ++c.inside;
        if (Black(p)) ++c.insideBlack;
        for (const Rgb& colour : kPalette)
          if (Near(p, colour)) {
            ++c.insideTexture;
            break;
          }
      } else if (coverage.SurelyOutside(x, y, kEdgeMargin)) {
        ++c.outside;
        if (!Black(p)) ++c.outsideNotBlack;
      }
    }
  }
  return c;
}

// The frame in which the far side faces the viewer most squarely.
int OutlinedFrame() {
  int best = 2;
  for (int n = 2; n <= 2000; ++n)
    if (FacingOfFrame(n) < FacingOfFrame(best)) best = n;
  return best;
}

class FrameImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    outlined_ = OutlinedFrame();
    RunPlan plan;
    plan.keep = {1, outlined_};
    plan.endAfter = outlined_;
    plan.onFrame = [](int frame) {
      if (frame == 1)
        std::printf("GL renderer: %s\n",
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    };
    run_ = new RunResult(RunProgram(plan));
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }

  const Frame& Kept(int n) {
    static const Frame none;
    auto it = run_->frames.find(n);
    return it == run_->frames.end() ? none : it->second;
  }

  static int outlined_;
  static RunResult* run_;
};

int FrameImages::outlined_ = 0;
RunResult* FrameImages::run_ = nullptr;

TEST_F(FrameImages, TheRunEndsThroughTheProgramsTeardownAfterTheLastObservedFrame) {
  EXPECT_TRUE(run_->exited) << "signal " << run_->signal;
  EXPECT_EQ(run_->exitCode, 1);
  EXPECT_EQ(run_->framesSeen, outlined_);
  ASSERT_EQ(run_->frames.size(), 2u);
  for (const auto& [n, frame] : run_->frames) {
    EXPECT_EQ(frame.width, kWidth) << "frame " << n;
    EXPECT_EQ(frame.height, kHeight) << "frame " << n;
  }
}

TEST_F(FrameImages, FirstFrameShowsTheTextureUprightAndUnmirroredAtTheProjectedCorners) {
  const Frame& frame = Kept(1);
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);
  const ProjectedGrid grid = ProjectFrame(1);
  // Three lattice steps in from each corner: well inside the corner's
  // solid block of the texture, well away from the outline.
  struct Corner {
    const char* name;
    int column, row;
    Rgb colour;
  };
  const Corner corners[] = {
      {"top left", 3, kSide - 4, flag_texture::kTopLeft},
      {"top right", kSide - 4, kSide - 4, flag_texture::kTopRight},
      {"bottom left", 3, 3, flag_texture::kBottomLeft},
      {"bottom right", kSide - 4, 3, flag_texture::kBottomRight},
  };
  for (const Corner& c : corners) {
    const Point at = grid[c.column][c.row];
    const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const unsigned char* p = frame.At(cx + dx, cy + dy);
        EXPECT_TRUE(Near(p, c.colour))
            << c.name << " at (" << cx + dx << ", " << cy + dy << ") is " << int(p[0]) << ","
            << int(p[1]) << "," << int(p[2]) << ", expected " << int(c.colour.r) << ","
            << int(c.colour.g) << "," << int(c.colour.b);
      }
  }
}

TEST_F(FrameImages, FirstFrameIsFilledWithTheTextureInsideTheOutlineAndBlackOutside) {
  const Frame& frame = Kept(1);
  ASSERT_EQ(frame.width, kWidth);
  const Census c = Count(frame, Coverage(ProjectFrame(1)));
  ASSERT_GT(c.inside, 50000) << "the predicted flag is implausibly small";
  std::printf("frame 1: %d inside (%d black, %d texture colours), %d outside (%d not black)\n",
              c.inside, c.insideBlack, c.insideTexture, c.outside, c.outsideNotBlack);
  // The letter F is the texture's only black, a few per cent of it.
  EXPECT_LT(c.insideBlack, c.inside / 20);
  EXPECT_GT(c.insideTexture, c.inside * 95 / 100);
  EXPECT_EQ(c.outsideNotBlack, 0);
}

TEST_F(FrameImages, FarSideTurnedToTheViewerIsDrawnAsOutlinesOverBlack) {
  ASSERT_LT(FacingOfFrame(outlined_), -0.9) << "frame " << outlined_;
  const Frame& frame = Kept(outlined_);
  ASSERT_EQ(frame.width, kWidth);
  const Census c = Count(frame, Coverage(ProjectFrame(outlined_)));
  std::printf("frame %d (facing %.3f): %d inside (%d black), %d outside (%d not black)\n",
              outlined_, FacingOfFrame(outlined_), c.inside, c.insideBlack, c.outside,
              c.outsideNotBlack);
  ASSERT_GT(c.inside, 50000) << "the predicted flag is implausibly small";
  // A filled picture would be black only at the letter; lines between
  // lattice points several pixels apart leave most of it black.
  EXPECT_GT(c.insideBlack, c.inside * 40 / 100);
  EXPECT_GT(c.inside - c.insideBlack, c.inside * 5 / 100);
  EXPECT_EQ(c.outsideNotBlack, 0);
}

}  // namespace
}  // namespace frames

int main(int argc, char** argv) {
  frames::RequireDisplay("flagdemo_frame_tests");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
