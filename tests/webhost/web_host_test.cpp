// The web host's side of host.h, which the layer tests cannot reach
// natively: its display switch, which a page can make only on the user's
// gesture; the keys the page reports while the program waits, in a
// message box's wait too; and the page's own close request. And Look
// inside's records of a run (platform/look_inside), which its panel reads.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "app/pixel_format.h"
#include "platform/gl11/functions.h"
#include "platform/look_inside/record.h"
#include "platform/web/frames.h"
#include "platform/win32.h"
#include "platform/wincore/wincore.h"
#include "webhost/test_page.h"

extern "C" {
char* flagdemo_key_buffers();
int flagdemo_key_event(int down, int repeat, int shift, int ctrl, int alt, int numLock);
void flagdemo_close_window();
void flagdemo_look_inside_record_frames(int on);
void flagdemo_look_inside_record_next(int on);
const look_inside::RecordView* flagdemo_look_inside_record(int which);
}

// The layer's entry calls WinMain; these tests call the layer directly.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }

namespace {

using testpage::page;

std::vector<UINT> g_received;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_received.push_back(message);
  if (message == WM_CLOSE) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

// What the page does with a keydown or keyup: whether it became a message.
bool PageKey(const char* code, const char* key, bool down) {
  char* buffers = flagdemo_key_buffers();
  std::strcpy(buffers, code);
  std::strcpy(buffers + 32, key);
  return flagdemo_key_event(down, 0, 0, 0, 0, 0) != 0;
}

DEVMODEA Mode(DWORD width, DWORD height, DWORD bitsPerPixel = 0) {
  DEVMODEA mode{};
  mode.dmSize = 124;
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | (bitsPerPixel ? DM_BITSPERPEL : 0);
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = bitsPerPixel;
  return mode;
}

class WebHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wincore::Restart();
    testpage::Reset();
    g_received.clear();
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "OpenGL WinClass";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    window_ = CreateWindowExA(0, "OpenGL WinClass", "title", WS_POPUP, 0, 0, 640, 480, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    Take();
    g_received.clear();
  }
  void TearDown() override { wincore::Restart(); }

  // The window's device context with the program's pixel format, and a GL
  // context made current on it.
  static std::pair<HDC, HGLRC> MakeContext(HWND window) {
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd{};
    DescribePixelFormat(&pfd);
    EXPECT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    HGLRC context = wglCreateContext(dc);
    EXPECT_TRUE(wglMakeCurrent(dc, context));
    return {dc, context};
  }

  static std::vector<MSG> Take() {
    std::vector<MSG> taken;
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
    return taken;
  }

  HWND window_ = nullptr;
};

// DISP_CHANGE_SUCCESSFUL says the switch is under way: the page goes full
// screen at the user's next click or key. The restore withdraws it.
TEST_F(WebHostTest, TheDisplaySwitchWaitsForAGestureAndTheRestoreWithdrawsIt) {
  DEVMODEA vga = Mode(640, 480);
  EXPECT_EQ(ChangeDisplaySettingsA(&vga, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(page().fullscreenRequests, 1);
  EXPECT_TRUE(wincore::DisplayModes().active);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(page().fullscreenLeaves, 1);
  EXPECT_FALSE(wincore::DisplayModes().active);

  // The canvas is scaled to the screen, whatever the size; its depth is
  // its own.
  DEVMODEA large = Mode(1024, 768), deep = Mode(640, 480, 32), shallow = Mode(640, 480, 16);
  EXPECT_EQ(ChangeDisplaySettingsA(&large, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(ChangeDisplaySettingsA(&deep, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(ChangeDisplaySettingsA(&shallow, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  EXPECT_EQ(page().fullscreenRequests, 3);
  ChangeDisplaySettingsA(nullptr, 0);

  // A browser that never lets the page go full screen: no switch to wait for.
  page().fullscreenAvailable = false;
  EXPECT_EQ(ChangeDisplaySettingsA(&vga, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
  EXPECT_EQ(page().fullscreenRequests, 3);
  EXPECT_FALSE(wincore::DisplayModes().active);
}

TEST_F(WebHostTest, KeysReachTheProgramInItsWaits) {
  const std::pair<HDC, HGLRC> made = MakeContext(window_);
  HDC dc = made.first;
  HGLRC context = made.second;

  std::vector<bool> taken;
  page().inNextFrame = [&] { taken.push_back(PageKey("KeyA", "a", true)); };
  int waits = 0;
  page().inWaitForEvent = [&] {
    // The page's wait ends after a while with nothing, twice.
    if (++waits == 3) taken.push_back(PageKey("KeyA", "a", false));
  };

  ASSERT_TRUE(SwapBuffers(dc));
  EXPECT_EQ(MessageBoxA(nullptr, "text", "Error", MB_OK), IDOK);
  MSG msg{};
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(taken, (std::vector<bool>{true, true}));

  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
}

// The page asks for the window to close as a window manager would; once
// the window is gone (and its canvas with it, once), there is nothing to ask.
TEST_F(WebHostTest, ThePagesCloseRequestIsWmCloseForTheWindowWhileThereIsOne) {
  flagdemo_close_window();
  std::vector<MSG> taken = Take();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(taken[0].hwnd, window_);

  const int sets = page().canvasSets;
  DefWindowProcA(window_, WM_CLOSE, 0, 0);
  DefWindowProcA(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(page().canvasSets, sets + 1);
  EXPECT_EQ(page().canvasWidth, 0);
  EXPECT_FALSE(page().canvasVisible);
  flagdemo_close_window();
  EXPECT_TRUE(Take().empty());
}

// The set-up is recorded from the context's creation until the window is
// shown; a frame only while the panel asks, and only whole: from the
// SwapBuffers after it asked to the next, and not one that it leaves out
// between frames. Closed, nothing more is kept.
TEST_F(WebHostTest, LookInsideKeepsTheSetUpAndWholeFramesOnlyWhileThePanelIsOpen) {
  ShowWindow(window_, SW_HIDE);
  const std::pair<HDC, HGLRC> made = MakeContext(window_);
  HDC dc = made.first;
  HGLRC context = made.second;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  ShowWindow(window_, SW_SHOW);
  // A frame of three calls.
  const auto frame = [&] {
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glEnd();
    return SwapBuffers(dc);
  };
  const auto shown = [] { return *flagdemo_look_inside_record(1); };
  const auto before = [] { return *flagdemo_look_inside_record(2); };
  using gl11::Function;

  const look_inside::RecordView setUp = *flagdemo_look_inside_record(0);
  ASSERT_EQ(setUp.calls, 2);
  EXPECT_EQ(Function(setUp.functions[0]), Function::glEnable);
  EXPECT_EQ(Function(setUp.functions[1]), Function::glDepthFunc);
  EXPECT_EQ(setUp.args[1], double(GL_LESS));

  ASSERT_TRUE(frame());
  // Frames are counted from the page's first; n is this test's first.
  const int n = webhost::FramesPresented();
  EXPECT_EQ(shown().frame, 0) << "closed, nothing is recorded";
  glClear(GL_COLOR_BUFFER_BIT);
  flagdemo_look_inside_record_frames(1);
  glBegin(GL_QUADS);
  glEnd();
  ASSERT_TRUE(SwapBuffers(dc));
  EXPECT_EQ(shown().frame, 0) << "the frame began before the panel asked";
  ASSERT_TRUE(frame());
  EXPECT_EQ(shown().frame, n + 2);
  EXPECT_EQ(shown().calls, 3);
  EXPECT_EQ(Function(shown().functions[0]), Function::glClear);
  EXPECT_EQ(before().frame, 0);
  ASSERT_TRUE(frame());
  EXPECT_EQ(shown().frame, n + 3);
  EXPECT_EQ(before().frame, n + 2);
  EXPECT_EQ(before().calls, 3);
  // A frame the panel leaves out, said between frames, keeps the records as
  // they were; the next one it wants is recorded whole.
  flagdemo_look_inside_record_next(0);
  ASSERT_TRUE(frame());
  EXPECT_EQ(shown().frame, n + 3);
  EXPECT_EQ(before().frame, n + 2);
  flagdemo_look_inside_record_next(1);
  ASSERT_TRUE(frame());
  EXPECT_EQ(shown().frame, n + 5);
  EXPECT_EQ(shown().calls, 3);
  EXPECT_EQ(before().frame, n + 3) << "the frame left out is not the one before";

  flagdemo_look_inside_record_frames(0);
  EXPECT_EQ(shown().frame, 0);
  ASSERT_TRUE(frame());
  EXPECT_EQ(shown().frame, 0);
  EXPECT_EQ(shown().calls, 0);
  EXPECT_EQ(flagdemo_look_inside_record(0)->calls, 2) << "the set-up stays";

  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
}

}  // namespace
