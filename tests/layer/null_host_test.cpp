// wincore's GL and display bookkeeping and its ways out, seen from the
// null host, which records what it was asked.
#include "layer_fixture.h"
#include "platform/null/null_host.h"
#include "platform/wincore/wincore.h"

namespace layertest {
namespace {

// Drives the Win32 window, GL, display and exit calls over the null host, then checks both what
// each call returned and what the host and wincore recorded of it. LayerTest restarts both around
// each test, and the GL tests build up in a fixed order: a shown window, its DC, a pixel format,
// then contexts. Failures and the end of the process are staged through nullhost::script(), so
// refusals and exits can be followed without leaving the test program.
class NullHostTest : public LayerTest {
 protected:
  // Choosing has to come before setting, and a window's format can be set only once, so call this
  // once per window.
  HDC FormattedDc(HWND window) {
    HDC dc = GetDC(window);
    EXPECT_EQ(ChoosePixelFormat(dc, &kProgramFormat), 1);
    EXPECT_TRUE(SetPixelFormat(dc, 1, &kProgramFormat));
    return dc;
  }
};

TEST_F(NullHostTest, APixelFormatIsChosenForTheWindowAndSetOnce) {
  HWND window = ShownWindow();
  HDC dc = GetDC(window);
  EXPECT_EQ(ChoosePixelFormat(nullptr, &kProgramFormat), 0);
  EXPECT_EQ(ChoosePixelFormat(dc, nullptr), 0);
  EXPECT_FALSE(SetPixelFormat(dc, 1, &kProgramFormat)) << "nothing chosen yet";
  EXPECT_FALSE(SwapBuffers(dc)) << "no format, nothing to present";
  ASSERT_EQ(ChoosePixelFormat(dc, &kProgramFormat), 1);
  // Only the chosen number is accepted, and a refused number does not use up the one permitted
  // set: the next call still succeeds.
  EXPECT_FALSE(SetPixelFormat(dc, 2, &kProgramFormat));
  ASSERT_TRUE(SetPixelFormat(dc, 1, &kProgramFormat));
  EXPECT_FALSE(SetPixelFormat(dc, 1, &kProgramFormat)) << "set once, as on Windows";

  const nullhost::SurfaceState* state = nullhost::StateOf(wincore::Find(window)->surface);
  ASSERT_TRUE(state->formatSet);
  EXPECT_TRUE(state->format.doubleBuffer);
  EXPECT_EQ(state->format.depthBits, 16);
  EXPECT_EQ(state->format.stencilBits, 0);
  EXPECT_TRUE(SwapBuffers(dc));
  // SwapBuffers was called twice, but the call refused before the format was set is not counted as
  // a frame.
  EXPECT_EQ(state->framesPresented, 1);
}

TEST_F(NullHostTest, ContextsFollowWindowsRules) {
  HWND window = ShownWindow();
  HDC dc = FormattedDc(window);
  HGLRC first = wglCreateContext(dc);
  HGLRC second = wglCreateContext(dc);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(nullhost::CurrentContext(), nullptr) << "creating makes none current";

  ASSERT_TRUE(wglMakeCurrent(dc, first));
  const host::Context* current = nullhost::CurrentContext();
  EXPECT_NE(current, nullptr);
  // A DC that wincore does not know is refused with the first context left current, as the check
  // after the deletion shows. A failure in the host itself, tested below, leaves none current.
  EXPECT_FALSE(wglMakeCurrent(reinterpret_cast<HDC>(0x1234), second));
  EXPECT_TRUE(wglDeleteContext(second));
  EXPECT_EQ(nullhost::CurrentContext(), current) << "another context's deletion";
  // Windows makes a deleted current context not current first.
  EXPECT_TRUE(wglDeleteContext(first));
  EXPECT_EQ(nullhost::CurrentContext(), nullptr);
  EXPECT_FALSE(wglDeleteContext(first));
  EXPECT_FALSE(wglMakeCurrent(dc, first));
  EXPECT_EQ(nullhost::LiveContexts(), 0);
  EXPECT_TRUE(wglMakeCurrent(dc, nullptr));
}

// On failure Windows leaves no context current, whichever was before.
TEST_F(NullHostTest, AFailedMakeCurrentLeavesNoContextCurrent) {
  HWND window = ShownWindow();
  HDC dc = FormattedDc(window);
  HGLRC first = wglCreateContext(dc);
  HGLRC second = wglCreateContext(dc);
  ASSERT_TRUE(wglMakeCurrent(dc, first));
  // wincore and the host each keep a current context, so both are checked after the failure.
  EXPECT_EQ(wincore::CurrentContext(), first);
  nullhost::script().makeCurrentFails = true;
  EXPECT_FALSE(wglMakeCurrent(dc, second));
  EXPECT_EQ(wincore::CurrentContext(), nullptr);
  EXPECT_EQ(nullhost::CurrentContext(), nullptr);
  nullhost::script().makeCurrentFails = false;
  EXPECT_TRUE(wglDeleteContext(first));
  EXPECT_TRUE(wglDeleteContext(second));
  EXPECT_EQ(nullhost::LiveContexts(), 0);
}

TEST_F(NullHostTest, DisplayChangesAreRecordedAndUndoneOnce) {
  // A copy, so the counts below are read as differences from the start.
  const wincore::DisplayModeLog before = wincore::DisplayModes();
  DEVMODEA vga = Mode(640, 480);
  DEVMODEA deep = Mode(640, 480, 16);
  ASSERT_EQ(ChangeDisplaySettingsA(&vga, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  nullhost::script().switchDisplay = DISP_CHANGE_BADMODE;
  EXPECT_EQ(ChangeDisplaySettingsA(&deep, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  EXPECT_TRUE(nullhost::DisplaySwitched());

  const auto& asked = nullhost::DisplaySwitches();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].width, 640);
  EXPECT_EQ(asked[0].height, 480);
  EXPECT_EQ(asked[0].bitsPerPixel, 0) << "the display keeps its depth";
  EXPECT_EQ(asked[1].bitsPerPixel, 16);

  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_FALSE(nullhost::DisplaySwitched());
  const wincore::DisplayModeLog& after = wincore::DisplayModes();
  // Both mode requests count as asked, though only 640 x 480 without a depth was made. Of the two
  // returns to the desktop, only the first had a mode to undo, and neither counts as asked.
  EXPECT_EQ(after.asked, before.asked + 2);
  EXPECT_EQ(after.made, before.made + 1);
  EXPECT_EQ(after.undone, before.undone + 1);
  EXPECT_FALSE(after.active);
}

// Thrown by the onEnd hook to get out of ExitProcess while the test program lives on.
struct Ended {
  UINT code;
};

// ExitProcess gives back what the host holds before the process ends.
TEST_F(NullHostTest, ExitProcessRestoresTheDisplayAndReleasesEverythingFirst) {
  HWND window = ShownWindow();
  // Taken while the window exists, since the surface is looked up through it.
  const SurfaceMark surface = MarkSurface(window);
  HDC dc = FormattedDc(window);
  // The context's handle is not kept, so its release is left to ExitProcess.
  ASSERT_TRUE(wglMakeCurrent(dc, wglCreateContext(dc)));
  DEVMODEA vga = Mode(640, 480);
  ASSERT_EQ(ChangeDisplaySettingsA(&vga, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);

  // These start at values the checks below reject, so a hook that never ran fails the test.
  bool switched = true, surfaceLive = true;
  int contexts = -1;
  // Sampling inside the hook proves the order: the display, contexts and surface must already be
  // given back when the host is told to end.
  nullhost::script().onEnd = [&](UINT code) {
    switched = nullhost::DisplaySwitched();
    contexts = nullhost::LiveContexts();
    surfaceLive = SurfaceLive(surface);
    throw Ended{code};
  };
  try {
    ExitProcess(3);
  } catch (const Ended& ended) {
    EXPECT_EQ(ended.code, 3u);
  }
  EXPECT_FALSE(switched);
  EXPECT_EQ(contexts, 0);
  EXPECT_FALSE(surfaceLive);
  EXPECT_FALSE(wincore::DisplayModes().active);
}

TEST_F(NullHostTest, AMessageBoxIsAnsweredByTheScriptAndReturnsOk) {
  std::string read;
  nullhost::script().onMessageBox = [&](const std::string& caption, const std::string& text) {
    read = caption + ": " + text;
  };
  EXPECT_EQ(MessageBoxA(nullptr, "Can't Set The PixelFormat.", "Error", MB_OK), IDOK);
  EXPECT_EQ(read, "Error: Can't Set The PixelFormat.");
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
  ASSERT_EQ(nullhost::MessageBoxes().size(), 2u);
  EXPECT_EQ(nullhost::MessageBoxes()[1].caption, "Error") << "Windows' caption for none";
  EXPECT_EQ(nullhost::MessageBoxes()[1].text, "");
}

TEST_F(NullHostTest, AWindowTheHostCannotPlaceIsNotCreated) {
  ASSERT_NE(Register(), 0);
  nullhost::script().makeSurfaceFails = true;
  EXPECT_EQ(Create(), nullptr);
  EXPECT_TRUE(Log().empty()) << "no WM_CREATE for a window that has no surface";
  // The failed creation must not leave a window behind in wincore's own list either.
  EXPECT_EQ(wincore::FirstWindow(), nullptr);
}

TEST_F(NullHostTest, AWaitThatNothingCanEndFailsLoudly) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // Showing the window also empties the queue, and no onWait hook is set, so GetMessageA has
  // nothing to return and nothing to wait for.
  ShownWindow();
  MSG msg{};
  EXPECT_DEATH(GetMessageA(&msg, nullptr, 0, 0), "GetMessageA: unsupported wait");
}

}  // namespace
}  // namespace layertest
