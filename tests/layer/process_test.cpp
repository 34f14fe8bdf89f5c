// The process around WinMain: entry, exit, message boxes and a host with no
// display.
#include <cstdlib>
#include <string>

#include "layer_fixture.h"
#include <SDL.h>

#include "platform/sdl/entry.h"

namespace {

struct EntryArguments {
  HINSTANCE instance;
  HINSTANCE previous;
  std::string commandLine;
  int showCommand;
  int calls = 0;
};
EntryArguments g_entry;

}  // namespace

// The layer's entry calls the program's WinMain; here it is this recorder.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  g_entry.instance = instance;
  g_entry.previous = previous;
  g_entry.commandLine = commandLine;
  g_entry.showCommand = showCommand;
  ++g_entry.calls;
  return 42;
}

namespace layertest {
namespace {

TEST(Entry, PassesTheModuleTheCommandLineBehindTheNameAndShowDefault) {
  const struct {
    std::vector<const char*> argv;
    const char* commandLine;
  } cases[] = {
      {{"flagdemo"}, ""},
      {{"flagdemo", "one"}, "one"},
      {{"flagdemo", "-x", "two words", ""}, "-x two words "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    g_entry = EntryArguments{};
    std::vector<char*> argv;
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(sdllayer::RunWinMain(static_cast<int>(argv.size()), argv.data()), 42);
    EXPECT_EQ(g_entry.calls, 1);
    EXPECT_NE(g_entry.instance, nullptr);
    EXPECT_EQ(g_entry.previous, nullptr);
    EXPECT_EQ(g_entry.commandLine, c.commandLine);
    EXPECT_EQ(g_entry.showCommand, SW_SHOWDEFAULT);
  }
}

TEST(ProcessDeathTest, ExitProcessEndsWithItsCode) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(ExitProcess(3), ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(ExitProcess(1), ::testing::ExitedWithCode(1), "");
}

// The dummy driver was asked for: a box there would be seen by nobody.
TEST_F(LayerTest, AMessageBoxWithoutADisplayGoesToStandardError) {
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

// SDL falls back to its invisible off-screen driver; the layer refuses it
// unless asked, so the program reports that it has no window.
TEST_F(LayerTest, WithoutADisplayWindowCreationFails) {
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
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
  sdllayer::ResetLayerForTests();
}

}  // namespace
}  // namespace layertest
