// Every way the program ends puts the display back in the mode it started
// in: Escape, Alt+F4, a close request, a missing texture, and a SIGTERM in
// the middle of a run. The layer's own log must show every switch undone;
// on a private Xvfb that has been given a 640 × 480 mode the switch really
// happens, and the screen's mode itself is checked during and after.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "tests/frames/program_run.h"
#include "tests/frames/screen_mode.h"

namespace frames {
namespace {

// Frame 3: the program has switched the display and shown its window.
constexpr int kLookFrame = 3;
constexpr int kActFrame = 5;
// Ends a run that ignored its input, so that the failure is visible.
constexpr int kGiveUpFrame = 300;

enum class WayOut { Escape, AltF4, CloseRequest, MissingTexture, Sigterm };

struct Case {
  const char* name;
  WayOut way;
};

Uint32 ProgramWindowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }

void PushKey(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = ProgramWindowId();
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

// In the program's process: what a user or the desktop would do.
void Act(WayOut way) {
  switch (way) {
    case WayOut::Escape:
      PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE);
      break;
    case WayOut::AltF4:
      PushKey(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
      PushKey(SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
      break;
    case WayOut::CloseRequest: {
      SDL_Event event{};
      event.type = SDL_WINDOWEVENT;
      event.window.event = SDL_WINDOWEVENT_CLOSE;
      event.window.windowID = ProgramWindowId();
      SDL_PushEvent(&event);
      break;
    }
    case WayOut::Sigterm:
      raise(SIGTERM);
      break;
    case WayOut::MissingTexture:
      break;
  }
}

class WaysOut : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    realSwitch_ = std::getenv("FLAGDEMO_FRAMES_ADD_VGA_MODE") != nullptr;
    if (realSwitch_) {
      ASSERT_TRUE(AddVgaMode()) << "Xvfb refused a 640 x 480 mode";
    } else {
      std::printf("the display keeps its modes: only the layer's log is checked\n");
    }
  }
  static bool realSwitch_;
};

bool WaysOut::realSwitch_ = false;

TEST_P(WaysOut, LeaveTheDisplayInTheModeItStartedIn) {
  const Case& c = GetParam();
  ScreenMode before;
  ASSERT_TRUE(CurrentScreenMode(&before));

  RunPlan plan;
  plan.withTexture = c.way != WayOut::MissingTexture;
  plan.endAfter = kGiveUpFrame;
  const WayOut way = c.way;
  plan.onFrame = [way](int frame) {
    if (frame == kLookFrame) {
      ScreenMode during;
      if (CurrentScreenMode(&during)) {
        SharedSlots()[0] = during.width;
        SharedSlots()[1] = during.height;
      }
    }
    if (frame == kActFrame) Act(way);
  };
  const RunResult run = RunProgram(plan);

  ScreenMode after;
  ASSERT_TRUE(CurrentScreenMode(&after));
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);

  if (c.way == WayOut::Sigterm) {
    EXPECT_EQ(run.signal, SIGTERM) << "exit code " << run.exitCode;
    EXPECT_EQ(run.framesSeen, kActFrame);
  } else {
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_TRUE(run.modesKnown);
    EXPECT_FALSE(run.modes.active);
    EXPECT_EQ(run.modes.undone, run.modes.made);
  }

  if (c.way == WayOut::MissingTexture) {
    EXPECT_EQ(run.framesSeen, 0);
    EXPECT_EQ(run.modes.asked, 0) << "the display was switched before the texture loaded";
    return;
  }
  // Ended by its input, not by the observer giving up.
  EXPECT_LT(run.framesSeen, kGiveUpFrame);
  if (c.way != WayOut::Sigterm) {
    EXPECT_EQ(run.modes.asked, 1);
  }
  if (realSwitch_) {
    EXPECT_EQ(run.shared[0], 640) << "the display was not switched";
    EXPECT_EQ(run.shared[1], 480) << "the display was not switched";
    if (c.way != WayOut::Sigterm) {
      EXPECT_EQ(run.modes.made, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, WaysOut,
                         ::testing::Values(Case{"Escape", WayOut::Escape},
                                           Case{"AltF4", WayOut::AltF4},
                                           Case{"CloseRequest", WayOut::CloseRequest},
                                           Case{"MissingTexture", WayOut::MissingTexture},
                                           Case{"Sigterm", WayOut::Sigterm}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace frames
