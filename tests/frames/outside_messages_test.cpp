// The outside messages through wincore over the SDL2 host, with a real GL: the run ends
// through the teardown with exit code 1 and the display given back.
#include <gtest/gtest.h>

#include <string>

#include "platform/wincore/wincore.h"
#include "support/outside_messages.h"
#include "tests/frames/program_run.h"

namespace frames {
namespace {

using outside_messages::Case;
using outside_messages::Posted;

class OutsideMessages : public ::testing::TestWithParam<Case> {};

TEST_P(OutsideMessages, EndTheRunThroughTheTeardownWithExitCodeOne) {
  constexpr int kDeliverAfter = 3;
  RunPlan plan;
  plan.onFrame = [](int frame) {
    if (frame != kDeliverAfter) return;
    HWND window = wincore::FirstWindow();
    for (const Posted& m : GetParam().messages()) wincore::Post(window, m.message, m.wParam, m.lParam);
  };
  // A run that does not end by itself is ended here, and fails below.
  plan.endAfter = kDeliverAfter + 50;

  const RunResult run = RunProgram(plan);
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.framesSeen, kDeliverAfter) << "no frame once the close is handled";
  ASSERT_TRUE(run.modesKnown);
  EXPECT_FALSE(run.modes.active) << "the display is given back";
}

INSTANTIATE_TEST_SUITE_P(Table, OutsideMessages, ::testing::ValuesIn(outside_messages::kCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace frames
