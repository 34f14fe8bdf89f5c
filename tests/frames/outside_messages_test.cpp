// Messages from outside the program (the system, the window manager,
// another program) through the real SDL2 layer and GL: whatever arrives
// between two frames, the run ends through one teardown with exit code 1
// and the display given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/wincore/wincore.h"
#include "platform/win32.h"
#include "tests/frames/program_run.h"

namespace frames {
namespace {

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct OutsideCase {
  const char* what;
  std::vector<Posted> (*messages)();
};

const OutsideCase kCases[] = {
    {"SystemClose", [] { return std::vector<Posted>{{WM_CLOSE, 0, 0}}; }},
    {"AltF4", [] { return std::vector<Posted>{{WM_SYSKEYDOWN, VK_F4, 0x203E0001}}; }},
    {"CloseTwiceThenDestroy",
     [] { return std::vector<Posted>{{WM_CLOSE, 0, 0}, {WM_CLOSE, 0, 0}, {WM_DESTROY, 0, 0}}; }},
    {"KeyCodesAtAndPastTheTableEnd",
     [] {
       return std::vector<Posted>{{WM_KEYDOWN, 255, 0},
                                  {WM_KEYDOWN, 256, 0},
                                  {WM_KEYDOWN, 0xFFFFFFFF, 0},
                                  {WM_KEYUP, 256, 0},
                                  {WM_CLOSE, 0, 0}};
     }},
    {"ExtremeSizes",
     [] {
       return std::vector<Posted>{{WM_SIZE, SIZE_MINIMIZED, 0},
                                  {WM_SIZE, SIZE_RESTORED, MAKELPARAM(65535, 65535)},
                                  {WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)},
                                  {WM_CLOSE, 0, 0}};
     }},
    {"FloodOfKeysBetweenTwoFrames",
     [] {
       std::vector<Posted> flood;
       for (uint32_t n = 0; n < 100000; ++n)
         flood.push_back({static_cast<UINT>(n % 2 ? WM_KEYUP : WM_KEYDOWN), (n * 7919u) % 1024u, 0});
       flood.push_back({WM_CLOSE, 0, 0});
       return flood;
     }},
};

class OutsideMessages : public ::testing::TestWithParam<OutsideCase> {};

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

INSTANTIATE_TEST_SUITE_P(Table, OutsideMessages, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace frames
