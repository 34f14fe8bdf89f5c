// What only the SDL2 host does: a message box with no display, a host with
// no display at all, and dead keys, which SDL names by what they put down.
#include <cstdlib>
#include <string>

#include "layer_fixture.h"
#include "platform/sdl/sdl_host.h"

namespace layertest {
namespace {

using SdlHostTest = LayerTest;

// The dummy driver was asked for: a box there would be seen by nobody.
TEST_F(SdlHostTest, AMessageBoxWithoutADisplayGoesToStandardError) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Window Creation Error.", "Error", MB_OK), IDOK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Window Creation Error.\n");
}

class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value, had_ = true;
    unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (had_) setenv(name_, saved_.c_str(), 1);
  }

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

// SDL falls back to its invisible off-screen driver; the host refuses it
// unless asked, so the program reports that it has no window.
TEST_F(SdlHostTest, WithoutADisplayWindowCreationFails) {
  ScopedEnvironment driver("SDL_VIDEODRIVER");
  ScopedEnvironment x11("DISPLAY");
  ScopedEnvironment wayland("WAYLAND_DISPLAY");
  ASSERT_NE(Register(), 0);
  ::testing::internal::CaptureStderr();
  HWND window = Create();
  const std::string said = ::testing::internal::GetCapturedStderr();
  if (window && SDL_GetCurrentVideoDriver() &&
      std::string(SDL_GetCurrentVideoDriver()) != "offscreen")
    GTEST_SKIP() << "this host has a display without X11: " << SDL_GetCurrentVideoDriver();
  EXPECT_EQ(window, nullptr);
  EXPECT_TRUE(Log().empty());
  // What to set, not which SDL driver to ask for.
  EXPECT_NE(said.find("win32 layer: no display: no X display could be opened (DISPLAY is not set)\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("SDL_VIDEODRIVER"), std::string::npos) << said;
  RestartHost();
}

// A page is told only "Dead" for these; SDL gives the character.
TEST_F(SdlHostTest, DeadKeysTakeTheirLayoutsVirtualKey) {
  const KeyCase cases[] = {
      {"AZERTY: ^", SDL_SCANCODE_LEFTBRACKET, SDLK_CARET, "", "", kNone, VK_OEM_6, 0x1A, false},
      {"QWERTZ: ^", SDL_SCANCODE_GRAVE, SDLK_CARET, "", "", kNone, VK_OEM_5, 0x29, false},
      {"QWERTZ: ´", SDL_SCANCODE_EQUALS, 0xB4, "", "", kNone, VK_OEM_6, 0x0D, false},
  };
  HWND window = ShownWindow();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MSG> taken = PressAndRelease(window, c);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].wParam, c.virtualKey);
  }
}

}  // namespace
}  // namespace layertest
