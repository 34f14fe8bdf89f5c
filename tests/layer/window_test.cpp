// Classes, windows and the messages of creation and showing.
#include <string>

#include "layer_fixture.h"
#include "platform/wincore/wincore.h"

namespace layertest {
namespace {

using WindowTest = LayerTest;

// No message loop runs here: the three messages reach the procedure before CreateWindowExA
// returns.
TEST_F(WindowTest, CreationSendsCreateSizeMoveInsideTheCallAndStaysHidden) {
  ASSERT_NE(Register(), 0);
  HWND window = CreateWindowExA(0, kClassName, "title", kPopup, 0, 0, 640, 480, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(Log()[1].lParam, MAKELPARAM(640, 480));
  // The window was placed at 0, 0, which packs to 0.
  EXPECT_EQ(Log()[2].lParam, 0);
  // The procedure is given the final handle even though the caller does not have it yet.
  for (const Received& r : Log()) EXPECT_EQ(r.window, window);
  EXPECT_FALSE(wincore::Find(window)->visible);

  // Starts at -1, so that the zeros for left and top must come from GetClientRect.
  RECT client{-1, -1, -1, -1};
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.top, 0);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
}

TEST_F(WindowTest, ShowingSendsShowActivateFocusOnceAndShowsABorderlessSurface) {
  ASSERT_NE(Register(), 0);
  HWND window = Create();
  // Drops the messages of creation, so that the indexes below count from ShowWindow.
  Log().clear();

  // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));  // it was hidden
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}));
  EXPECT_EQ(Log()[0].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(Log()[1].wParam, static_cast<WPARAM>(WA_ACTIVE));

  // The window is visible and focused by now, so none of the following calls may send anything.
  Log().clear();
  EXPECT_TRUE(UpdateWindow(window));
  EXPECT_EQ(SetFocus(window), window);  // it has the focus already
  EXPECT_TRUE(ShowWindow(window, SW_SHOW));
  EXPECT_TRUE(Log().empty());

  ExpectShownSurface(window, "title");
}

TEST_F(WindowTest, CreateReturningMinusOneGivesNullAndNoWindow) {
  ASSERT_NE(Register(), 0);
  // The recording procedure's answer to WM_CREATE. With -1 creation ends there: neither WM_SIZE
  // nor WM_MOVE follows, and no window remains.
  CreateResult() = -1;
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CREATE}));
  EXPECT_EQ(wincore::FirstWindow(), nullptr);
}

// A procedure that passes everything but WM_CREATE to the default
// handling, WM_CLOSE included, as many programs do; inside WM_CREATE it may
// close its window already.
bool g_closeInsideCreate = false;
bool g_closeInsideDestroy = false;
LRESULT CALLBACK PassingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Received{window, message, wParam, lParam});
  if (message == WM_DESTROY && g_closeInsideDestroy) DefWindowProcA(window, WM_CLOSE, 0, 0);
  if (message != WM_CREATE) return DefWindowProcA(window, message, wParam, lParam);
  if (g_closeInsideCreate) DefWindowProcA(window, WM_CLOSE, 0, 0);
  return 0;
}
constexpr char kPassingClass[] = "Passing";

// However the default handling comes to destroy a window (once, again,
// inside its own WM_DESTROY, three calls deep for Alt+F4), it goes once: WM_KILLFOCUS and WM_DESTROY
// once each, and its surface destroyed once (a second time would end the
// null host loudly, and the SDL host's under ASan).
TEST_F(WindowTest, TheDefaultCloseDestroysAWindowOnceHoweverItComes) {
  struct Case {
    const char* name;
    void (*close)(HWND window);
    std::vector<UINT> seen;
  };
  const Case cases[] = {
      {"WM_CLOSE", [](HWND w) { SendMessageA(w, WM_CLOSE, 0, 0); },
       {WM_CLOSE, WM_KILLFOCUS, WM_DESTROY}},
      {"WM_CLOSE twice",
       [](HWND w) {
         SendMessageA(w, WM_CLOSE, 0, 0);
         DefWindowProcA(w, WM_CLOSE, 0, 0);
       },
       {WM_CLOSE, WM_KILLFOCUS, WM_DESTROY}},
      {"WM_CLOSE again inside WM_DESTROY",
       [](HWND w) {
         g_closeInsideDestroy = true;
         SendMessageA(w, WM_CLOSE, 0, 0);
         g_closeInsideDestroy = false;
       },
       {WM_CLOSE, WM_KILLFOCUS, WM_DESTROY}},
      {"Alt+F4", [](HWND w) { SendMessageA(w, WM_SYSKEYDOWN, VK_F4, 0x203E0001); },
       {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_KILLFOCUS, WM_DESTROY}},
      {"Alt+F4 typed",
       [](HWND w) {
         TypeKey(w, kAltDown, true);
         TypeKey(w, kF4WithAlt, true);
         for (const MSG& msg : TakeAll()) DispatchMessageA(&msg);
       },
       {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_KILLFOCUS, WM_DESTROY}},
  };
  ASSERT_NE(Register(PassingProc, kPassingClass), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND window = Create(kPassingClass);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    TakeAll();
    const SurfaceMark surface = MarkSurface(window);
    ASSERT_TRUE(SurfaceLive(surface));
    Log().clear();
    c.close(window);
    EXPECT_EQ(Messages(), c.seen);
    EXPECT_EQ(wincore::Find(window), nullptr);
    EXPECT_EQ(wincore::Focus(), nullptr);
    EXPECT_FALSE(SurfaceLive(surface));
  }
}

// As Windows' DestroyWindow does, and the program cannot take a message
// for a window that is gone.
TEST_F(WindowTest, MessagesPostedToADestroyedWindowGoWithIt) {
  ASSERT_NE(Register(), 0);
  HWND other = Create();
  HWND window = Create();
  ShowWindow(window, SW_SHOW);
  TakeAll();
  wincore::Post(window, WM_KEYDOWN, 'A', 0);
  wincore::Post(other, WM_KEYDOWN, 'B', 0);
  TypeKey(window, kEscape, true);  // reported at the next look, to the window
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  wincore::Post(window, WM_KEYUP, 'A', 0);
  PostQuitMessage(0);
  DefWindowProcA(window, WM_CLOSE, 0, 0);

  const std::vector<MSG> left = TakeAll();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].hwnd, other);
  EXPECT_EQ(left[0].wParam, static_cast<WPARAM>('B'));
  EXPECT_EQ(left[1].message, static_cast<UINT>(WM_QUIT));
}

// Windows' CreateWindowEx gives null for a window destroyed inside its
// WM_CREATE; its surface goes once, with it.
TEST_F(WindowTest, AWindowClosedInsideItsCreationGivesNullAndGoesOnce) {
  ASSERT_NE(Register(PassingProc, kPassingClass), 0);
  g_closeInsideCreate = true;
  HWND window = Create(kPassingClass);
  g_closeInsideCreate = false;
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
  EXPECT_EQ(wincore::FirstWindow(), nullptr);
  // The host is whole: the next window is made and shown as ever.
  HWND next = Create(kPassingClass);
  ASSERT_NE(next, nullptr);
  ShowWindow(next, SW_SHOW);
  ExpectShownSurface(next, "title");
}

// The window that loses the focus hears WM_KILLFOCUS, naming the window
// that gains it: another window, or none when it is hidden or destroyed.
TEST_F(WindowTest, TheWindowThatLosesTheFocusIsToldSo) {
  struct Heard {
    int window;  // 0: the focus window, 1: the other one
    UINT message;
    WPARAM wParam;  // 0, 1: a window, as above; anything else, itself
  };
  struct Case {
    const char* name;
    void (*act)(HWND focused, HWND other);
    std::vector<Heard> heard;
    int focusAfter;  // as window, or -1 for none
  };
  const Case cases[] = {
      {"SetFocus to another window", [](HWND, HWND other) { SetFocus(other); },
       {{0, WM_KILLFOCUS, 1}, {1, WM_SETFOCUS, 0}}, 1},
      {"SetFocus to none", [](HWND, HWND) { SetFocus(nullptr); }, {{0, WM_KILLFOCUS, 2}}, -1},
      {"the focus window hidden", [](HWND focused, HWND) { ShowWindow(focused, SW_HIDE); },
       {{0, WM_SHOWWINDOW, FALSE + 2}, {0, WM_ACTIVATE, WA_INACTIVE + 2}, {0, WM_KILLFOCUS, 2}}, -1},
      {"the focus window destroyed", [](HWND focused, HWND) { DefWindowProcA(focused, WM_CLOSE, 0, 0); },
       {{0, WM_KILLFOCUS, 2}, {0, WM_DESTROY, 2}}, -1},
      {"the other window hidden", [](HWND, HWND other) { ShowWindow(other, SW_HIDE); },
       {{1, WM_SHOWWINDOW, FALSE + 2}}, 0},
  };
  ASSERT_NE(Register(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND windows[2] = {Create(), Create()};
    ShowWindow(windows[1], SW_SHOW);
    ShowWindow(windows[0], SW_SHOW);
    ASSERT_EQ(wincore::Focus(), windows[0]);
    TakeAll();
    Log().clear();
    c.act(windows[0], windows[1]);
    // wParam 2 and up stand for the values 0 and up; 0 and 1 for the windows.
    auto named = [&](WPARAM w) {
      return w < 2 ? reinterpret_cast<WPARAM>(windows[w]) : w - 2;
    };
    ASSERT_EQ(Log().size(), c.heard.size());
    for (size_t i = 0; i < c.heard.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Log()[i].window, windows[c.heard[i].window]);
      EXPECT_EQ(Log()[i].message, c.heard[i].message);
      EXPECT_EQ(Log()[i].wParam, named(c.heard[i].wParam));
    }
    EXPECT_EQ(wincore::Focus(), c.focusAfter < 0 ? nullptr : windows[c.focusAfter]);
    for (HWND w : windows) DefWindowProcA(w, WM_CLOSE, 0, 0);
  }
}

TEST_F(WindowTest, UnknownClassGivesNullWithoutAnyMessage) {
  // A class is registered, so the failure is down to the unknown name alone.
  ASSERT_NE(Register(), 0);
  EXPECT_EQ(Create("Some Other Class"), nullptr);
  EXPECT_TRUE(Log().empty());
}

TEST_F(WindowTest, AClassNameRegistersOnce) {
  EXPECT_NE(Register(), 0);
  // A second registration under the same name gives 0, while the same procedure may serve another
  // name.
  EXPECT_EQ(Register(), 0);
  EXPECT_NE(Register(RecordingProc, "Another Class"), 0);
}

TEST_F(WindowTest, TheWindowKeepsOneDeviceContext) {
  ASSERT_NE(Register(), 0);
  HWND window = Create();
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDC(window), dc);
  // Releasing returns 1 but does not give up the window's DC: the next GetDC returns the same one.
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_EQ(GetDC(window), dc);
  // An unknown window gets no DC, and nothing is released for it.
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
  EXPECT_EQ(ReleaseDC(reinterpret_cast<HWND>(0x1234), dc), 0);
}

// The layer implements what the program uses and says so, loudly, when it
// is asked for anything else.
TEST(WindowDeathTest, UnsupportedArgumentsEndTheProcess) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // Fills in acceptable values for everything but the three arguments, so each check fails for its
  // own reason. No class is registered here, so the arguments must be refused before the class is
  // looked up.
  auto create = [](DWORD exStyle, DWORD style, HWND parent) {
    CreateWindowExA(exStyle, kClassName, "t", style, 0, 0, 10, 10, parent, nullptr, nullptr,
                    nullptr);
  };
  EXPECT_DEATH(create(0x00000008 /* WS_EX_TOPMOST */, kPopup, nullptr), "extended style");
  EXPECT_DEATH(create(0, 0x00CF0000 /* WS_OVERLAPPEDWINDOW */, nullptr), "style");
  // A window cannot be created visible; showing it is left to ShowWindow.
  EXPECT_DEATH(create(0, kPopup | WS_VISIBLE, nullptr), "style");
  EXPECT_DEATH(create(0, kPopup, reinterpret_cast<HWND>(0x10)), "parent");
  EXPECT_DEATH(CreateWindowExA(0, kClassName, "t", kPopup, 0, 0, 0, 480, nullptr, nullptr,
                               nullptr, nullptr),
               "size");
  EXPECT_DEATH(LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)), "IDC_ARROW");
  EXPECT_DEATH(ShowWindow(nullptr, 3 /* SW_MAXIMIZE */), "show command");
  // The procedure and the class name are filled in, which leaves the menu as the reason for
  // refusal.
  WNDCLASSA withMenu{};
  withMenu.lpfnWndProc = RecordingProc;
  withMenu.lpszClassName = "menu";
  withMenu.lpszMenuName = "menu";
  EXPECT_DEATH(RegisterClassA(&withMenu), "menu");
  EXPECT_DEATH(MessageBoxA(nullptr, "t", "c", 0x10 /* MB_ICONERROR */), "MB_OK");
}

}  // namespace
}  // namespace layertest
