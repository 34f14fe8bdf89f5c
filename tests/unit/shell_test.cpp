/*
 * Runs the program's window shell from WinMain to exit against the Win32 and GL doubles, and
 * checks the order and arguments of the system calls it makes. Tests steer a run through the
 * script: failure switches make one call fail, while the onShow and onSwap hooks post messages at
 * a chosen moment. A run that draws needs a hook that posts something to end it, usually WM_CLOSE.
 * The last tests skip WinMain and call SetFullscreenMode or MainWindowProc directly. Most checks
 * look up calls by name in the recorded list, where a larger index means a later call.
 */
#include <string>
#include <tuple>

#include "app/display_mode.h"
#include "support/outside_messages.h"
#include "unit/program_fixture.h"

namespace {

using testing_support::ProgramTest;

// Virtual-key codes of letters equal their upper-case ASCII codes, so the characters index
// g_keyDown directly.
constexpr int kKeyA = 'A';
constexpr int kKeyB = 'B';

const char kTitle[] = "Dravenic's GL Code Tutorial ... Kelvo '99... ported by quorbel :P";

TEST_F(ProgramTest, StartsUpInOrderWithItsClassWindowAndPixelFormat) {
  // The close is posted during the first swap, so the run draws one frame and then ends.
  win32double::script().onSwap = [](HWND window, int) { win32double::Post(window, WM_CLOSE, 0, 0); };
  EXPECT_EQ(RunWinMain(), 1);

  const auto& calls = win32double::Calls();
  const int reg = Find("RegisterClassA");
  ASSERT_GE(reg, 0);
  EXPECT_LT(Find("LoadCursorA"), reg);
  EXPECT_EQ(calls[Find("LoadCursorA")].args, (std::vector<intptr_t>{0, 32512}));
  const auto& cls = calls[reg];
  EXPECT_EQ(cls.text, "OpenGL WinClass");
  EXPECT_EQ(cls.args[0], 0x23);
  // The class must name the program's own window procedure, or none of the messages would reach
  // it.
  EXPECT_EQ(cls.args[1], reinterpret_cast<intptr_t>(&MainWindowProc));
  EXPECT_EQ(cls.args[2], 0);
  EXPECT_EQ(cls.args[3], 0);
  EXPECT_EQ(cls.args[4], reinterpret_cast<intptr_t>(testing_support::TestInstance()));
  EXPECT_EQ(cls.args[5], 0) << "no icon";
  EXPECT_EQ(cls.args[6], calls[Find("LoadCursorA")].result) << "the arrow cursor";
  EXPECT_EQ(cls.args[7], 0) << "no background brush";
  EXPECT_EQ(cls.args[8], 0) << "no menu";

  const int create = Find("CreateWindowExA");
  const auto& cw = calls[create];
  EXPECT_EQ(cw.text, "OpenGL WinClass");
  EXPECT_EQ(cw.text2, kTitle);
  EXPECT_EQ(cw.args, (std::vector<intptr_t>{0, static_cast<intptr_t>(0x86000000u), 0, 0, 640, 480, 0,
                                            0, reinterpret_cast<intptr_t>(testing_support::TestInstance()), 0}));

  // Inside the creation: the context, then the scene; after it the display,
  // the window and the context once more, then the loop.
  const std::vector<std::string> order = {
      "RegisterClassA", "CreateWindowExA", "GetDC", "ChoosePixelFormat", "SetPixelFormat",
      "wglCreateContext", "wglMakeCurrent", "GetClientRect", "ChangeDisplaySettingsA",
      "ShowWindow", "UpdateWindow", "SetFocus", "wglMakeCurrent", "PeekMessageA"};
  // Each name is sought just after the previous match, so other calls may lie in between. That is
  // also how wglMakeCurrent can be listed twice: the second search starts beyond the one made
  // during creation.
  int at = 0;
  for (const auto& name : order) {
    const int found = Find(name, at);
    ASSERT_GE(found, 0) << name << " missing or out of order";
    at = found + 1;
  }
  EXPECT_EQ(calls[Find("ShowWindow")].args[1], SW_SHOW);
  EXPECT_NE(calls[Find("ChoosePixelFormat")].result, 0);
  EXPECT_EQ(calls[Find("SetPixelFormat")].args[1], calls[Find("ChoosePixelFormat")].result)
      << "the index ChoosePixelFormat gave";
  // Starting from SetFocus skips the first activation, made inside the window's creation.
  const int secondCurrent = Find("wglMakeCurrent", Find("SetFocus"));
  EXPECT_EQ(calls[secondCurrent].args,
            (std::vector<intptr_t>{reinterpret_cast<intptr_t>(win32double::DeviceContext()),
                                   reinterpret_cast<intptr_t>(win32double::RenderContext())}));

  EXPECT_EQ(g_pixelFormat.nSize, 40);
  EXPECT_EQ(g_pixelFormat.nVersion, 1);
  EXPECT_EQ(g_pixelFormat.dwFlags, 0x25u);
  EXPECT_EQ(g_pixelFormat.cAlphaBits, 16);
  EXPECT_EQ(g_pixelFormat.cDepthBits, 16);
  // The whole structure is compared with one that sets five fields and zeroes the rest. The
  // fixture cleared the global before the run, so a nonzero byte elsewhere comes from this run.
  PIXELFORMATDESCRIPTOR expected{};
  expected.nSize = 40;
  expected.nVersion = 1;
  expected.dwFlags = 0x25;
  expected.cAlphaBits = 16;
  expected.cDepthBits = 16;
  EXPECT_EQ(0, std::memcmp(&expected, &g_pixelFormat, sizeof expected)) << "no other field set";
  EXPECT_TRUE(gldouble::Violations().empty());
}

// One way for the GL setup inside WM_CREATE to fail: arrange scripts the failure and text is the
// message the user must see. The what string becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores. arrange is a plain function pointer, which
// its lambdas can fill because they capture nothing.
struct CreationFailure {
  const char* what;
  void (*arrange)(win32double::Script&);
  const char* text;
  // True when the failing step comes after the context was created, so its handle is already
  // stored.
  bool contextExists;
};

// Listed in the order the program takes the steps.
const CreationFailure kCreationFailures[] = {
    {"ChoosePixelFormat", [](win32double::Script& s) { s.choosePixelFormatFails = true; },
     "Can't Find A Suitable PixelFormat.", false},
    {"SetPixelFormat", [](win32double::Script& s) { s.setPixelFormatFails = true; },
     "Can't Set The PixelFormat.", false},
    {"wglCreateContext", [](win32double::Script& s) { s.createContextFails = true; },
     "Can't Create A GL Rendering Context.", false},
    {"wglMakeCurrent", [](win32double::Script& s) { s.makeCurrentFails = true; },
     "Can't activate GLRC.", true},
};

// ProgramTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CreationFailureTest : public ProgramTest,
                            public ::testing::WithParamInterface<CreationFailure> {};

TEST_P(CreationFailureTest, ShowsOneBoxThenQuitsWithoutDrawing) {
  const CreationFailure& failure = GetParam();
  failure.arrange(win32double::script());
  // The result is 1, as after a normal close, because the run still ends through the message loop.
  // WinMain returns 0 when the class or the window cannot be made.
  EXPECT_EQ(RunWinMain(), 1);

  const auto& calls = win32double::Calls();
  ASSERT_EQ(Count("MessageBoxA"), 1);
  const auto& box = calls[Find("MessageBoxA")];
  EXPECT_EQ(box.text, failure.text);
  EXPECT_EQ(box.text2, "Error");
  EXPECT_EQ(box.args, (std::vector<intptr_t>{0, MB_OK}));
  EXPECT_GT(Find("PostQuitMessage"), Find("MessageBoxA")) << "quit posted after the box closes";
  EXPECT_LT(Find("PostQuitMessage"), Find("ChangeDisplaySettingsA"))
      << "still inside the creation, which succeeded";

  // WM_CREATE returned 0: the window exists and the run goes on to the loop.
  EXPECT_GE(Find("ShowWindow"), 0);
  // The quit message is already waiting when the loop starts, so the run ends before a first
  // frame.
  EXPECT_EQ(win32double::FramesSwapped(), 0);
  // Only the creation's WM_SIZE reaches the GL: the scene is not set up.
  using Step = std::pair<std::string, std::vector<double>>;
  auto steps = [] {
    std::vector<Step> out;
    for (const auto& call : gldouble::Calls()) out.emplace_back(call.name, call.args);
    return out;
  };
  // The calls are copied before the reset, which empties the one list both runs record into.
  // ResizeScene then supplies the expected sequence.
  const std::vector<Step> seen = steps();
  gldouble::Reset();
  ResizeScene(640, 480);
  EXPECT_EQ(seen, steps());
  // In a successful start this call comes between the context and the display change, so its
  // absence shows that creation stopped early.
  EXPECT_EQ(Find("GetClientRect"), -1);
  // Nothing acquired is released, and nothing restores the display.
  EXPECT_EQ(Find("ReleaseDC"), -1);
  EXPECT_EQ(Find("wglDeleteContext"), -1);
  // The single change is the one that enters fullscreen.
  EXPECT_EQ(Count("ChangeDisplaySettingsA"), 1);
  EXPECT_EQ(g_deviceContext, win32double::DeviceContext());
  // After a failed activation the context handle stays in the global; the three earlier failures
  // leave it null.
  EXPECT_EQ(g_renderContext, failure.contextExists ? win32double::RenderContext() : nullptr);
}

// The generator turns each entry's what into the test's suffix, so a failure report names the
// step.
INSTANTIATE_TEST_SUITE_P(EachStep, CreationFailureTest, ::testing::ValuesIn(kCreationFailures),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProgramTest, FailedRegistrationShowsItsBoxAndReturnsZero) {
  win32double::script().registerClassFails = true;
  // A result of 0 says the message loop was never reached.
  EXPECT_EQ(RunWinMain(), 0);
  ASSERT_EQ(Count("MessageBoxA"), 1);
  EXPECT_EQ(win32double::Calls()[Find("MessageBoxA")].text, "Failed To Register The Window Class.");
  EXPECT_EQ(win32double::Calls()[Find("MessageBoxA")].text2, "Error");
  EXPECT_EQ(Find("CreateWindowExA"), -1);
  EXPECT_EQ(Find("ChangeDisplaySettingsA"), -1);
}

TEST_F(ProgramTest, FailedWindowCreationShowsItsBoxAndReturnsZero) {
  win32double::script().createWindowFails = true;
  EXPECT_EQ(RunWinMain(), 0);
  ASSERT_EQ(Count("MessageBoxA"), 1);
  EXPECT_EQ(win32double::Calls()[Find("MessageBoxA")].text, "Window Creation Error.");
  // A fullscreen switch before this point would leave the user's display changed after the error.
  EXPECT_EQ(Find("ChangeDisplaySettingsA"), -1) << "the display is untouched";
  EXPECT_EQ(Find("ShowWindow"), -1);
}

TEST_F(ProgramTest, MessagesQueuedBeforeTheLoopAreAllHandledBeforeTheFirstFrame) {
  // The hook runs inside ShowWindow, so these messages are queued before the loop first looks.
  win32double::script().onShow = [](HWND window) {
    win32double::Post(window, WM_KEYDOWN, 'A', 0);
    win32double::Post(window, WM_KEYDOWN, 'B', 0);
    win32double::Post(window, WM_KEYUP, 'A', 0);
  };
  // The -1 values cannot pass for key states, so the test also fails if no frame is ever swapped.
  int keysAtFirstFrame[2] = {-1, -1};
  win32double::script().onSwap = [&](HWND window, int frame) {
    // Only the first frame is sampled: by then A has gone down and up again, while B is still
    // held.
    if (frame == 1) {
      keysAtFirstFrame[0] = g_keyDown[kKeyA];
      keysAtFirstFrame[1] = g_keyDown[kKeyB];
    }
    win32double::Post(window, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(RunWinMain(), 1);
  EXPECT_EQ(keysAtFirstFrame[0], 0);
  EXPECT_EQ(keysAtFirstFrame[1], 1);
  EXPECT_LT(Find("DispatchMessageA", Find("ShowWindow")), Find("SwapBuffers"));
  // Two presses and one release, each dispatched once.
  EXPECT_EQ(CountMessage("DispatchMessageA", WM_KEYDOWN) + CountMessage("DispatchMessageA", WM_KEYUP), 3);
}

TEST_F(ProgramTest, EscapeIsReadAfterTheSwapThenOneCloseEndsTheRun) {
  win32double::script().onSwap = [](HWND window, int frame) {
    if (frame == 1) win32double::Post(window, WM_KEYDOWN, VK_ESCAPE, 0);
  };
  EXPECT_EQ(RunWinMain(), 1);

  // Frame 1 is swapped before the key is handled; frame 2 is drawn and
  // presented with the key down, then exactly one WM_CLOSE follows.
  EXPECT_EQ(win32double::FramesSwapped(), 2);
  // Held over from the key table, the key could trigger a close on each pass; a single send shows
  // that the loop stops after the first.
  EXPECT_EQ(CountMessage("SendMessageA", WM_CLOSE), 1);
  const auto& calls = win32double::Calls();
  int lastSwap = -1;
  // Find returns the first match, so the last swap needs its own scan.
  for (int i = 0; i < static_cast<int>(calls.size()); ++i)
    if (calls[i].name == "SwapBuffers") lastSwap = i;
  const int close = Find("SendMessageA", lastSwap);
  ASSERT_GT(close, lastSwap);
  EXPECT_EQ(calls[close].args[1], WM_CLOSE);
  // The teardown runs inside the send; the pass after it takes the quit
  // message, and nothing is drawn, dispatched or presented again.
  const int quit = Find("PostQuitMessage", close);
  ASSERT_GT(quit, close);
  // The quit is asked for before the loop looks at the queue again, which shows that the teardown
  // ran within the send and not from a queued message.
  EXPECT_LT(quit, Find("PeekMessageA", close));
  EXPECT_EQ(Find("SwapBuffers", close), -1);
  EXPECT_EQ(Find("DispatchMessageA", close), -1);
  // The last recorded call fetches WM_QUIT, so nothing else is recorded between leaving the loop
  // and returning.
  EXPECT_EQ(calls.back().name, "GetMessageA");
  EXPECT_EQ(calls.back().args.back(), WM_QUIT);
  EXPECT_EQ(gldouble::Violations(), std::vector<std::string>{});
}

TEST_F(ProgramTest, EscapePressedAndReleasedBetweenFramesHasNoEffect) {
  // Both key messages are handled before frame 2, so the table reads released when Escape is
  // checked after that swap. Frame 3 posts a close to end the run, and as it is posted rather than
  // sent, the SendMessageA count stays 0.
  win32double::script().onSwap = [](HWND window, int frame) {
    if (frame == 1) {
      win32double::Post(window, WM_KEYDOWN, VK_ESCAPE, 0);
      win32double::Post(window, WM_KEYUP, VK_ESCAPE, 0);
    }
    if (frame == 3) win32double::Post(window, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(RunWinMain(), 1);
  EXPECT_EQ(win32double::FramesSwapped(), 3);
  EXPECT_EQ(CountMessage("SendMessageA", WM_CLOSE), 0);
}

// Each outside case arrives once before the first frame and once after two.
class OutsideMessagesTest
    : public ProgramTest,
      public ::testing::WithParamInterface<std::tuple<outside_messages::Case, int>> {};

// The parameter pairs a case with the number of frames drawn before its messages arrive.
TEST_P(OutsideMessagesTest, EndAfterOneReleaseWithExitCodeOne) {
  const auto& [c, framesBefore] = GetParam();
  // A lambda cannot capture a structured binding by name in C++17, hence the capture with an
  // initializer, here and for framesBefore below.
  auto deliver = [&c = c](HWND window) {
    for (const outside_messages::Posted& m : c.messages())
      win32double::Post(window, m.message, m.wParam, m.lParam);
  };
  // Frames are numbered from 1, so with 0 the swap hook never delivers and the messages come from
  // onShow instead.
  if (framesBefore == 0) win32double::script().onShow = deliver;
  win32double::script().onSwap = [&, framesBefore = framesBefore](HWND window, int frame) {
    if (frame == framesBefore) deliver(window);
  };
  win32double::script().frameLimit = 10;

  EXPECT_EQ(RunWinMain(), 1);
  EXPECT_EQ(win32double::FramesSwapped(), framesBefore) << "no frame once the close is handled";
  // Several teardown messages may arrive in one run, yet the device context and the GL context are
  // each released once.
  EXPECT_EQ(Count("ReleaseDC"), 1);
  EXPECT_EQ(Count("wglDeleteContext"), 1);
  EXPECT_EQ(win32double::Violations(), std::vector<std::string>{}) << "no released handle reused";
  EXPECT_EQ(gldouble::Violations(), std::vector<std::string>{});
  // Every teardown message restores the display and asks for the quit.
  EXPECT_EQ(Count("ChangeDisplaySettingsA"), 1 + c.teardowns);
  EXPECT_EQ(Count("PostQuitMessage"), c.teardowns);
  EXPECT_EQ(g_deviceContext, win32double::DeviceContext());
  EXPECT_EQ(g_renderContext, win32double::RenderContext());
}

// Six cases at two moments make twelve tests.
INSTANTIATE_TEST_SUITE_P(Messages, OutsideMessagesTest,
                         ::testing::Combine(::testing::ValuesIn(outside_messages::kCases),
                                            ::testing::Values(0, 2)),
                         [](const auto& info) {
                           // Any nonzero count is labelled as two frames, so a further value in
                           // the list above would need its own label to keep the names unique.
                           return std::string(std::get<0>(info.param).what) +
                                  (std::get<1>(info.param) == 0 ? "BeforeTheFirstFrame" : "AfterTwoFrames");
                         });

TEST_F(ProgramTest, TeardownRunsInOrderAndLeavesTheHandles) {
  win32double::script().onSwap = [](HWND window, int) { win32double::Post(window, WM_CLOSE, 0, 0); };
  EXPECT_EQ(RunWinMain(), 1);
  const auto& calls = win32double::Calls();
  // The search starts at the first swap to pass over the change that entered fullscreen.
  const int restore = Find("ChangeDisplaySettingsA", Find("SwapBuffers"));
  ASSERT_GE(restore, 0);
  const intptr_t dc = reinterpret_cast<intptr_t>(win32double::DeviceContext());
  const intptr_t rc = reinterpret_cast<intptr_t>(win32double::RenderContext());
  EXPECT_EQ(calls[restore].args, (std::vector<intptr_t>{0, 0}));
  // Fixed offsets from restore mean that no other recorded call may come between these steps. The
  // context is deactivated before it is deleted, and the device context it was current on is
  // released last.
  EXPECT_EQ(calls[restore + 1].name, "wglMakeCurrent");
  EXPECT_EQ(calls[restore + 1].args, (std::vector<intptr_t>{dc, 0}));
  EXPECT_EQ(calls[restore + 2].name, "wglDeleteContext");
  EXPECT_EQ(calls[restore + 2].args, (std::vector<intptr_t>{rc}));
  EXPECT_EQ(calls[restore + 3].name, "ReleaseDC");
  EXPECT_EQ(calls[restore + 3].args,
            (std::vector<intptr_t>{reinterpret_cast<intptr_t>(win32double::MainWindow()), dc}));
  EXPECT_EQ(calls[restore + 4].name, "PostQuitMessage");
  EXPECT_EQ(calls[restore + 4].args, (std::vector<intptr_t>{0}));
  // Default handling of WM_CLOSE would destroy the window, so the absence of DefWindowProcA shows
  // that the program handles the message itself.
  EXPECT_EQ(Find("DefWindowProcA", restore), -1) << "the window is never destroyed";
  // The globals keep their old values although both handles have been released, so a nonnull
  // global does not mean a usable handle.
  EXPECT_EQ(g_deviceContext, win32double::DeviceContext());
  EXPECT_EQ(g_renderContext, win32double::RenderContext());
}

TEST_F(ProgramTest, MissingTextureEndsWithExitCodeOneBeforeTheDisplayChanges) {
  RemoveTexture();
  // The exit is thrown out of WinMain from inside the window's creation, so nothing after it runs.
  try {
    RunWinMain();
    FAIL() << "the process should have ended";
  } catch (const win32double::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1u);
  }
  EXPECT_EQ(Find("MessageBoxA"), -1);
  EXPECT_EQ(Find("ChangeDisplaySettingsA"), -1);
  EXPECT_EQ(Find("ShowWindow"), -1);
  // Not even the resize calls that a completed creation makes are counted.
  EXPECT_EQ(gldouble::CallCount(), 0u);
}

// A colour depth to ask for and the dmFields value it must produce. A depth of 16 adds the bit
// 0x00040000; a depth of 0 leaves it out, so the mode does not ask for a depth.
struct DisplayModeCase {
  int32_t bits;
  DWORD fields;
};

TEST(SetFullscreenMode, FillsOnlyTheFieldsItAsksFor) {
  for (const DisplayModeCase& c : {DisplayModeCase{0, 0x00180000}, DisplayModeCase{16, 0x001C0000}}) {
    SCOPED_TRACE(c.bits);
    win32double::Reset();
    // Success is reported as -1, not 1, so callers must not compare the result with 1.
    EXPECT_EQ(SetFullscreenMode(640, 480, c.bits), -1);
    const auto& call = win32double::Calls().back();
    ASSERT_TRUE(call.hasMode);
    EXPECT_EQ(call.args[1], CDS_FULLSCREEN);
    DEVMODEA expected;
    // Zeroing the whole structure first lets memcmp cover the fields that must stay unset.
    std::memset(&expected, 0, sizeof expected);
    expected.dmSize = 124;
    expected.dmFields = c.fields;
    expected.dmPelsWidth = 640;
    expected.dmPelsHeight = 480;
    expected.dmBitsPerPel = static_cast<DWORD>(c.bits);
    EXPECT_EQ(0, std::memcmp(&expected, &call.mode, sizeof expected));
    // Both structures above share one declaration, so memcmp cannot notice a wrong layout. Reading
    // bytes at fixed offsets can: a width of 640 is stored low byte first as 128 and 2, and 128 +
    // 2 × 256 = 640.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&call.mode);
    EXPECT_EQ(bytes[36] | bytes[37] << 8, 124);
    EXPECT_EQ(bytes[104], c.bits);
    EXPECT_EQ(bytes[108] | bytes[109] << 8, 640);
    EXPECT_EQ(bytes[112] | bytes[113] << 8, 480);
  }
}

TEST(SetFullscreenMode, IsTrueOnlyForSuccess) {
  const std::pair<LONG, int32_t> results[] = {{DISP_CHANGE_SUCCESSFUL, -1},
                                              {DISP_CHANGE_RESTART, 0},
                                              {DISP_CHANGE_FAILED, 0},
                                              {DISP_CHANGE_BADMODE, 0}};
  for (const auto& [result, expected] : results) {
    win32double::Reset();
    // The reset restores the default script, so the result has to be set after it in each round.
    win32double::script().changeDisplaySettings = result;
    EXPECT_EQ(SetFullscreenMode(640, 480, 0), expected) << result;
  }
}

TEST_F(ProgramTest, KeysRecordDownAndUpIncludingRepeats) {
  HWND w = reinterpret_cast<HWND>(0x1);
  EXPECT_EQ(MainWindowProc(w, WM_KEYDOWN, 'A', 0x001E0001), 0);
  EXPECT_EQ(g_keyDown[kKeyA], 1);
  // The marker 7 tells a fresh store from other behaviour: a repeat that was ignored would leave
  // 7, and one that counted would give 8.
  g_keyDown[kKeyA] = 7;
  MainWindowProc(w, WM_KEYDOWN, 'A', 0x401E0001);  // auto-repeat
  EXPECT_EQ(g_keyDown[kKeyA], 1) << "every repeat stores 1 again";
  EXPECT_EQ(MainWindowProc(w, WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001u)), 0);
  EXPECT_EQ(g_keyDown[kKeyA], 0);

  MainWindowProc(w, WM_SYSKEYDOWN, 'A', 0x201E0001);
  EXPECT_EQ(g_keyDown[kKeyA], 0) << "system keys go to the default handling";
  EXPECT_EQ(Count("DefWindowProcA"), 1);
}

TEST_F(ProgramTest, KeyCodesOutsideTheTableWriteNothing) {
  HWND w = reinterpret_cast<HWND>(0x1);
  // The marker handle makes a change to this global visible. The next test's setup clears it.
  const HDC dcBefore = g_deviceContext = reinterpret_cast<HDC>(0x1234);
  // The first code past the table, a value that would be -1 as a signed 32-bit index, and the
  // largest WPARAM.
  for (WPARAM key : {WPARAM{256}, WPARAM{0xFFFFFFFF}, ~WPARAM{0}}) {
    MainWindowProc(w, WM_KEYDOWN, key, 0);
    MainWindowProc(w, WM_KEYUP, key, 0);
  }
  MainWindowProc(w, WM_KEYDOWN, 255, 0);
  // The loop stops short of 255, the last valid index, which the line above has just set.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(g_keyDown[i], 0) << i;
  EXPECT_EQ(g_keyDown[255], 1);
  EXPECT_EQ(g_deviceContext, dcBefore);
  // Keys past the end count as handled and are not passed on to the default procedure.
  EXPECT_EQ(Count("DefWindowProcA"), 0);
}

struct SizeCase {
  uint32_t width;
  uint32_t height;
  int viewportHeight;
};

TEST_F(ProgramTest, SizeChangesReachTheSceneZeroExtended) {
  // Read as signed 16-bit values, 32768 would become -32768 and 40000 would become -25536. The
  // first case also shows a zero height reaching the viewport as 1.
  const SizeCase cases[] = {{0, 0, 1}, {800, 600, 600}, {32768, 40000, 40000}, {65535, 65535, 65535}};
  HWND w = reinterpret_cast<HWND>(0x1);
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.width);
    gldouble::Reset();
    EXPECT_EQ(MainWindowProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, c.height)), 0);
    const auto& calls = gldouble::Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].name, "glViewport");
    EXPECT_EQ(calls[0].args, (std::vector<double>{0, 0, static_cast<double>(c.width),
                                                  static_cast<double>(c.viewportHeight)}));
  }
  // The Win32 double is not reset inside the loop, so this covers all four sizes.
  EXPECT_EQ(Count("DefWindowProcA"), 0);
}

}  // namespace
