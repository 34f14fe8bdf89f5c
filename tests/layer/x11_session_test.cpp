// The SDL2 host on a real X display when another client acts on the
// program's window: a window destroyed under the program is a close.
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "layer_fixture.h"
#include "platform/sdl/sdl_host.h"
#include "tests/support/sdl_test_layer.h"
// After GoogleTest's headers, which Xlib's macros (None, Bool) would break.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace layertest {
namespace {

class X11SessionTest : public LayerTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run it under Xvfb)";
    LayerTest::SetUp();
  }
};

// What xdotool windowclose does: the window is gone on the server.
void DestroyFromAnotherClient(HWND window) {
  const unsigned long x11Window = sdlhost::X11WindowOf(sdltest::SdlWindowOf(window));
  ASSERT_NE(x11Window, 0u) << "not SDL's X11 driver";
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, x11Window);
  XSync(other, False);
  XCloseDisplay(other);
}

// What xdotool windowclose does, here to a hidden GL window: it is gone on
// the server, and the program neither draws nor shows it, so only the
// server's DestroyNotify tells. The program hears a close, once; a swap
// fails, as it does on Windows for a window that is gone; and showing the
// window, then destroying it, returns (SDL could wait on either for ever,
// as it waits for the server to map or unmap a window, depending on what
// its failed query of the window left on the stack: hence the repeats).
TEST_F(X11SessionTest, AWindowDestroyedByAnotherClientIsClosedOnce) {
  for (int round = 1; round <= 8; ++round) {
    SCOPED_TRACE(round);
    if (round > 1) RestartHost();
    HWND window = ShownWindow();
    HDC dc = GetDC(window);
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &kProgramFormat), &kProgramFormat));
    ASSERT_TRUE(SwapBuffers(dc));
    ShowWindow(window, SW_HIDE);
    TakeAll();
    DestroyFromAnotherClient(window);
    if (HasFatalFailure()) return;

    int closes = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (closes == 0 && std::chrono::steady_clock::now() < deadline) {
      for (const MSG& msg : TakeAll())
        if (msg.message == WM_CLOSE && msg.hwnd == window) ++closes;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(closes, 1) << "no WM_CLOSE within 3 s of the window's destruction";

    EXPECT_FALSE(SwapBuffers(dc));
    ShowWindow(window, SW_SHOW);
    for (const MSG& msg : TakeAll()) EXPECT_NE(msg.message, static_cast<UINT>(WM_CLOSE));
  }
}

// The errors that a lost window draws are expected only while SDL still
// holds that window. Once the program has destroyed it, a BadWindow on the
// same connection is a fault again, and Xlib's report ends the process as
// it would have before any window was lost.
TEST_F(X11SessionTest, OnceALostWindowIsDestroyedOtherBadWindowErrorsAreFaultsAgain) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  HWND lost = ShownWindow();
  HDC dc = GetDC(lost);
  ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &kProgramFormat), &kProgramFormat));
  ASSERT_TRUE(SwapBuffers(dc));
  DestroyFromAnotherClient(lost);
  if (HasFatalFailure()) return;
  bool closed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!closed && std::chrono::steady_clock::now() < deadline) {
    SwapBuffers(dc);
    for (const MSG& msg : TakeAll()) closed = closed || msg.message == WM_CLOSE;
  }
  ASSERT_TRUE(closed);
  // The default close destroys the window, with its SDL window.
  DefWindowProcA(lost, WM_CLOSE, 0, 0);

  HWND other = Create();
  ASSERT_NE(other, nullptr);
  ShowWindow(other, SW_SHOW);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(sdltest::SdlWindowOf(other), &info));
  Display* display = info.info.x11.display;
  auto badWindow = [display] {
    // Xlib's report ends the process with exit(1), inside its own error
    // handling, where a teardown at exit would wait on the connection.
    std::atexit([] { std::_Exit(1); });
    // An id in this client's range that names no window.
    XMapWindow(display, XAllocID(display));
    XSync(display, False);
    std::_Exit(0);
  };
  EXPECT_EXIT(badWindow(), ::testing::ExitedWithCode(1), "BadWindow");
}

// The handler for a lost connection stays until SDL has closed it: a
// connection that breaks while SDL_Quit closes it still ends the process
// at once with code 2 and its line, not through Xlib's own report.
TEST_F(X11SessionTest, AConnectionLostWhileSdlClosesItStillEndsWithCodeTwo) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  auto lostInQuit = [this] {
    HWND window = ShownWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdltest::SdlWindowOf(window), &info)) std::_Exit(9);
    Display* display = info.info.x11.display;
    // No window left for the teardown to destroy before SDL_Quit.
    DefWindowProcA(window, WM_CLOSE, 0, 0);
    XSync(display, False);
    shutdown(ConnectionNumber(display), SHUT_RDWR);
    ExitProcess(1);
  };
  EXPECT_EXIT(lostInQuit(), ::testing::ExitedWithCode(2), "win32 layer: lost the connection");
}

}  // namespace
}  // namespace layertest
