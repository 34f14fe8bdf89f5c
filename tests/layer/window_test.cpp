// Classes, windows and the messages of creation and showing.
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

TEST_F(WindowTest, TheArrowCursorIsAHandle) {
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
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
