// The SDL2 host on a real X display (a private Xvfb at 1024 × 768, which has no
// other mode): display modes, the GL window and the frames it presents.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "layer_fixture.h"
#include "tests/support/sdl_test_layer.h"
#include "platform/wincore/wincore.h"

// After GoogleTest's headers: Xlib's macros (None, True, False) would
// break them.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace layertest {
namespace {

// Gives each test a registered class and a created but not yet shown window. A failed ASSERT in
// SetUp keeps the test body from running, so the tests use window_ without checking it for null.
class DisplayTest : public LayerTest {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp at once, before the base fixture or any window call runs.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run it under Xvfb)";
    LayerTest::SetUp();
    ASSERT_NE(Register(), 0);
    window_ = Create();
    ASSERT_NE(window_, nullptr);
  }

  HWND window_ = nullptr;
};

TEST_F(DisplayTest, AModeTheDisplayLacksIsRefusedAndChangesNothing) {
  const wincore::DisplayModeLog before = wincore::DisplayModes();
  for (DEVMODEA mode : {Mode(640, 480), Mode(1024, 768, 8), Mode(1023, 768)}) {
    SCOPED_TRACE(mode.dmPelsWidth);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  }
  const wincore::DisplayModeLog& after = wincore::DisplayModes();
  EXPECT_EQ(after.asked, before.asked + 3);
  EXPECT_EQ(after.made, before.made);
  EXPECT_FALSE(after.active);
  EXPECT_FALSE(SDL_GetWindowFlags(sdltest::SdlWindowOf(window_)) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(DisplayTest, AModeTheDisplayHasIsTakenFullScreenAndUndone) {
  const wincore::DisplayModeLog before = wincore::DisplayModes();
  DEVMODEA desktop = Mode(1024, 768);
  DEVMODEA desktop32 = Mode(1024, 768, 32);  // 24-bit colour in 32-bit pixels
  ASSERT_EQ(ChangeDisplaySettingsA(&desktop, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  ASSERT_EQ(ChangeDisplaySettingsA(&desktop32, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  ShowWindow(window_, SW_SHOW);
  SDL_Window* sdl = sdltest::SdlWindowOf(window_);
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN);
  EXPECT_TRUE(wincore::DisplayModes().active);

  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
  // A second return has nothing left to undo.
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  const wincore::DisplayModeLog& after = wincore::DisplayModes();
  EXPECT_EQ(after.made, before.made + 2);
  EXPECT_EQ(after.undone, before.undone + 1);
  EXPECT_FALSE(after.active);
}

// SDL on X11 makes the window again for its GL visual. A switch made
// before the pixel format must hold for the new window: still full screen
// when shown, and undone on the way back.
TEST_F(DisplayTest, ASwitchMadeBeforeThePixelFormatHoldsForTheGlWindow) {
  DEVMODEA desktop = Mode(1024, 768);
  ASSERT_EQ(ChangeDisplaySettingsA(&desktop, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  SDL_Window* before = sdltest::SdlWindowOf(window_);
  HDC dc = GetDC(window_);
  ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &kProgramFormat), &kProgramFormat));
  SDL_Window* sdl = sdltest::SdlWindowOf(window_);
  ASSERT_NE(sdl, before) << "the GL window is a new one";
  ShowWindow(window_, SW_SHOW);
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN);
  EXPECT_TRUE(wincore::DisplayModes().active);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
}

// SW_SHOW activates the window, and so brings it above the others, even
// one that is shown already (SDL shows it only once, and maps it raised
// then).
TEST_F(DisplayTest, ShowingAWindowRaisesItAboveTheOthers) {
  HWND other = Create();
  ShowWindow(window_, SW_SHOW);
  ShowWindow(other, SW_SHOW);
  ShowWindow(window_, SW_SHOW);
  auto xWindow = [](HWND w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(sdltest::SdlWindowOf(w), &info) ? info.info.x11.window : 0;
  };
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(sdltest::SdlWindowOf(window_), &info));
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* display = info.info.x11.display;
  XSync(display, False);
  ::Window root, parent, *children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count));
  // Bottom to top.
  int shown = -1, others = -1;
  for (unsigned i = 0; i < count; ++i) {
    if (children[i] == xWindow(window_)) shown = static_cast<int>(i);
    if (children[i] == xWindow(other)) others = static_cast<int>(i);
  }
  XFree(children);
  ASSERT_GE(shown, 0);
  ASSERT_GE(others, 0);
  EXPECT_GT(shown, others);
}

// Writes to stderr because EXPECT_EXIT matches its pattern against the child's stderr.
void ReportModesAtExit() {
  const wincore::DisplayModeLog& log = wincore::DisplayModes();
  std::fprintf(stderr, "made=%d active=%d\n", log.made, log.active ? 1 : 0);
}

// A test program reads the log from an atexit handler registered before
// the host starts, so it runs after wincore's own restore. The child
// starts from nothing, so that order holds there.
TEST(DisplayExit, EveryWayOutPutsTheDesktopModeBack) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run it under Xvfb)";
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  auto switchThen = [](bool viaExitProcess) {
    std::atexit(ReportModesAtExit);
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, kClassName, "t", kPopup, 0, 0, 640, 480, nullptr, nullptr,
                                  nullptr, nullptr);
    DEVMODEA desktop = Mode(1024, 768);
    // A failed setup leaves through _Exit, which runs no atexit handlers, with a code that neither
    // expectation accepts, so it cannot pass for a proper exit.
    if (!window || ChangeDisplaySettingsA(&desktop, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
      std::_Exit(9);
    ShowWindow(window, SW_SHOW);
    if (viaExitProcess) ExitProcess(1);
    std::exit(2);
  };
  EXPECT_EXIT(switchThen(true), ::testing::ExitedWithCode(1), "made=1 active=0");
  EXPECT_EXIT(switchThen(false), ::testing::ExitedWithCode(2), "made=1 active=0");
}

// While the display is switched, a signal that ends the process first puts
// the desktop mode back, at the layer's next call from the program (the
// signal may come while the X connection is busy); the process still ends
// by that signal.
TEST_F(DisplayTest, ASignalStillEndsTheProcessOnceTheModeIsBack) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  auto handler = [] {
    struct sigaction current {};
    sigaction(SIGTERM, nullptr, &current);
    return current.sa_handler;
  };
  EXPECT_EQ(handler(), SIG_DFL);
  DEVMODEA desktop = Mode(1024, 768);
  ASSERT_EQ(ChangeDisplaySettingsA(&desktop, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  ShowWindow(window_, SW_SHOW);
  EXPECT_NE(handler(), SIG_DFL);
  auto signalledThenPeek = [] {
    raise(SIGTERM);
    MSG msg{};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  };
  EXPECT_EXIT(signalledThenPeek(), ::testing::KilledBySignal(SIGTERM), "");
  ChangeDisplaySettingsA(nullptr, 0);
  EXPECT_EQ(handler(), SIG_DFL);
}

struct Seen {
  int frames = 0;
  int width = 0;
  int height = 0;
  unsigned char firstPixel[4] = {};
  unsigned char lastPixel[4] = {};
  int endAt = 2;
};

// Overwrites the record on each call, so Seen describes the latest frame. Returning true tells the
// host that this frame is the last: with endAt 2, frame 1 gives false and frame 2 true.
bool Observe(int frameNumber, int width, int height, const unsigned char* rgba, void* context) {
  Seen* seen = static_cast<Seen*>(context);
  seen->frames = frameNumber;
  seen->width = width;
  seen->height = height;
  std::memcpy(seen->firstPixel, rgba, 4);
  // At 640 × 480 the last of 307,200 pixels starts at byte 307,199 × 4 = 1,228,796. The cast comes
  // first so that the product is computed in size_t.
  std::memcpy(seen->lastPixel, rgba + (static_cast<size_t>(width) * height - 1) * 4, 4);
  return frameNumber >= seen->endAt;
}

TEST_F(DisplayTest, TheProgramsPixelFormatGivesAGlWindowWhoseFramesTheHookSees) {
  HDC dc = GetDC(window_);
  const int format = ChoosePixelFormat(dc, &kProgramFormat);
  ASSERT_NE(format, 0);
  ASSERT_TRUE(SetPixelFormat(dc, format, &kProgramFormat));
  EXPECT_FALSE(SetPixelFormat(dc, format, &kProgramFormat));  // set once, as on Windows
  SDL_Window* sdl = sdltest::SdlWindowOf(window_);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);

  HGLRC context = wglCreateContext(dc);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);  // creating does not make it current
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  GLint depthBits = 0, doubleBuffered = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
  EXPECT_GE(depthBits, 16);
  EXPECT_TRUE(doubleBuffered);
  ShowWindow(window_, SW_SHOW);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
  int x = -1, y = -1, w = 0, h = 0;
  SDL_GetWindowPosition(sdl, &x, &y);
  SDL_GetWindowSize(sdl, &w, &h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);

  Seen seen;
  sdltest::SetFrameObserver(Observe, &seen);
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  Log().clear();
  for (int frame = 1; frame <= 2; ++frame) {
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(SwapBuffers(dc));
    // Only the frame the observer calls the last one closes the window.
    EXPECT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message == WM_CLOSE,
              frame == 2);
  }
  sdltest::SetFrameObserver(nullptr, nullptr);
  EXPECT_EQ(seen.frames, 2);
  EXPECT_EQ(seen.width, 640);
  EXPECT_EQ(seen.height, 480);
  EXPECT_EQ(seen.firstPixel[0], 255);
  EXPECT_EQ(seen.firstPixel[1], 0);
  EXPECT_EQ(seen.lastPixel[0], 255);

  EXPECT_TRUE(wglMakeCurrent(dc, nullptr));
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  EXPECT_TRUE(wglDeleteContext(context));
  EXPECT_FALSE(wglDeleteContext(context));
  EXPECT_EQ(ReleaseDC(window_, dc), 1);
}

}  // namespace
}  // namespace layertest
