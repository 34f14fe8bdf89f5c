// The program's own frames, read back before each swap, against where the
// geometry puts the flag: frame 1 upright, filled and textured on black; a
// frame with the far side turned to the viewer drawn as outlines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/frames/flag_geometry.h"
#include "tests/frames/program_run.h"

namespace frames {
namespace {

// Joins a check's faults for a failure message.
std::string Faults(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& f : faults) text += "\n  " + f;
  return text;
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
  const auto faults = CheckCornersUpright(Kept(1));
  EXPECT_TRUE(faults.empty()) << Faults(faults);
}

TEST_F(FrameImages, FirstFrameIsFilledWithTheTextureInsideTheOutlineAndBlackOutside) {
  const auto faults = CheckFilled(Kept(1), 1);
  EXPECT_TRUE(faults.empty()) << Faults(faults);
}

TEST_F(FrameImages, FarSideTurnedToTheViewerIsDrawnAsOutlinesOverBlack) {
  const auto faults = CheckOutlined(Kept(outlined_), outlined_);
  EXPECT_TRUE(faults.empty()) << Faults(faults);
}

}  // namespace
}  // namespace frames

int main(int argc, char** argv) {
  frames::RequireDisplay("flagdemo_frame_tests");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
