// The message queue, and the host's events as the messages Windows would
// post for them.
#include "layer_fixture.h"
#include "platform/wincore/wincore.h"

namespace layertest {
namespace {

using QueueTest = LayerTest;

// Covers the three ways to look at the queue: peeking in place, peeking with removal, and getting,
// which always removes.
TEST_F(QueueTest, PostedMessagesComeInOrderAndQuitOnlyWhenNothingElseWaits) {
  HWND window = ShownWindow();
  // Posted first and yet delivered last: the quit request is held back until both key messages
  // have been taken.
  PostQuitMessage(7);
  wincore::Post(window, WM_KEYDOWN, 'A', 1);
  wincore::Post(window, WM_KEYUP, 'A', 2);

  MSG msg{};
  // Peeking without removing, however often, leaves the first one in place.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  }
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(msg.lParam, 1);
  // GetMessageA took the key-down message away, so the key-up is now first.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(msg.hwnd, window);

  // With the queue empty the quit request shows up as WM_QUIT. Peeking without removing leaves it
  // for GetMessageA, which returns FALSE for it and puts the exit code, 7, in wParam.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  // WM_QUIT is delivered once; after it nothing waits.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

// The queue is a ring that grows when full: order must survive both its
// wrapping around and its growing while wrapped.
TEST_F(QueueTest, ManyWaitingMessagesKeepTheirOrder) {
  HWND window = ShownWindow();
  // Each message carries its number in lParam. Both counters run on through all batches, so a
  // lost, doubled or swapped message shows at once.
  LPARAM posted = 0, taken = 0;
  MSG msg{};
  auto post = [&](int n) {
    for (int i = 0; i < n; ++i) wincore::Post(window, WM_KEYDOWN, 'A', posted++);
  };
  auto take = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(wincore::Peek(&msg, true));
      ASSERT_EQ(msg.lParam, taken++);
    }
  };
  // Taking 9 of 12 leaves 3 that no longer start at the ring's beginning. Posting 40 more makes 43
  // waiting, so growing has to carry over messages from the middle of the ring.
  post(12);
  take(9);
  post(40);
  EXPECT_EQ(wincore::PendingCount(), 43u);
  take(43);
  EXPECT_FALSE(wincore::Peek(&msg, true));
  // Fills the emptied ring again, wherever its start now lies.
  post(100);
  take(100);
}

TEST_F(QueueTest, DispatchAndSendReachTheWindowProcedure) {
  HWND window = ShownWindow();
  MSG msg{};
  msg.hwnd = window;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_ESCAPE;
  // Dispatching calls the window procedure directly and does not touch the queue.
  DispatchMessageA(&msg);
  // Returns true for a key message and sends the procedure nothing: the log below holds only the
  // dispatched key and the sent WM_CLOSE.
  EXPECT_TRUE(TranslateMessage(&msg));
  SendMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_CLOSE}));
  EXPECT_EQ(Log()[0].wParam, static_cast<WPARAM>(VK_ESCAPE));
}

// Alt+F4 as the system handles it: the default handling of the system key
// becomes SC_CLOSE, and that becomes WM_CLOSE.
TEST_F(QueueTest, DefaultHandlingOfAltF4SendsClose) {
  HWND window = ShownWindow();
  // Called directly, so the system key itself is not in the log, only the two messages its default
  // handling sends.
  EXPECT_EQ(DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, 0x203E0001), 0);
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
  EXPECT_EQ(Log()[0].wParam, static_cast<WPARAM>(SC_CLOSE));
  EXPECT_NE(wincore::Find(window), nullptr);  // the procedure kept WM_CLOSE
}

TEST_F(QueueTest, DefaultCloseDestroysTheWindowAndItsSurface) {
  HWND window = ShownWindow();
  const SurfaceMark surface = MarkSurface(window);
  ASSERT_TRUE(SurfaceLive(surface));
  DefWindowProcA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_KILLFOCUS, WM_DESTROY}));
  EXPECT_EQ(wincore::Find(window), nullptr);
  EXPECT_FALSE(SurfaceLive(surface));
}

// Six key events give five messages: the media key yields none.
TEST_F(QueueTest, KeyEventsArePostedAsKeyMessagesRepeatsIncluded) {
  HWND window = ShownWindow();
  TypeKey(window, kEscape, true);
  TypeKey(window, kEscape, true, true);
  TypeKey(window, kEscape, false);
  TypeKey(window, kAltDown, true);
  TypeKey(window, kF4WithAlt, true);
  TypeKey(window, kMediaKey, true);

  MSG first{};
  // Looking into the queue takes in the host's waiting events; PM_NOREMOVE leaves the first
  // message for TakeAll.
  ASSERT_TRUE(PeekMessageA(&first, nullptr, 0, 0, PM_NOREMOVE));
  const std::vector<MSG> taken = TakeAll();
  ASSERT_EQ(taken.size(), 5u);
  // Alt's own press, VK_MENU, is already a system key, as is F4 while Alt is held.
  const UINT expected[] = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYDOWN};
  const WPARAM keys[] = {VK_ESCAPE, VK_ESCAPE, VK_ESCAPE, VK_MENU, VK_F4};
  for (size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken[i].hwnd, window);
    EXPECT_EQ(taken[i].message, expected[i]);
    EXPECT_EQ(taken[i].wParam, keys[i]);
  }
  EXPECT_EQ(taken[1].lParam & (1 << 30), 1 << 30);  // a repeat: the key was down
}

// A close request is posted; a size change is sent, when the size or the
// state changed, and only then; a restore after minimising gives the
// window's size back.
TEST_F(QueueTest, CloseRequestsArePostedAndSizeChangesSent) {
  HWND window = ShownWindow();
  ResizeFromOutside(window, 640, 480);  // the size it has
  ResizeFromOutside(window, 800, 600);
  ResizeFromOutside(window, 800, 600);
  MinimizeFromOutside(window);
  MinimizeFromOutside(window);
  CloseFromOutside(window);

  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(msg.hwnd, window);
  // WM_SIZE is sent, not posted: it has reached the procedure already.
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SIZE, WM_SIZE}));
  EXPECT_EQ(Log()[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(Log()[0].lParam, MAKELPARAM(800, 600));
  EXPECT_EQ(Log()[1].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  EXPECT_EQ(Log()[1].lParam, 0);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 0);
  EXPECT_EQ(client.bottom, 0);

  // The host's own window was never resized: the restore finds it at
  // 640 x 480.
  TakeAll();
  Log().clear();
  RestoreFromOutside(window);
  TakeAll();
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SIZE}));
  EXPECT_EQ(Log()[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(Log()[0].lParam, MAKELPARAM(640, 480));
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
}

// The session's request to end reaches the program as a close of its
// (first) window, which the program may answer as it likes.
TEST_F(QueueTest, TheSessionEndingAsksTheFirstWindowToClose) {
  HWND window = ShownWindow();
  ASSERT_NE(Create(), nullptr);
  TakeAll();
  QuitFromOutside();
  const std::vector<MSG> taken = TakeAll();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(taken[0].hwnd, window);
}

// A host reports only when the program pumps or waits (or presents), never
// inside a message box: the key pressed before the box is still the
// host's when the box has gone, and the program takes it then.
TEST_F(QueueTest, NothingIsReportedInsideAMessageBox) {
  HWND window = ShownWindow();
  TypeKey(window, kEscape, true);
  ::testing::internal::CaptureStderr();  // where the SDL host's box goes without a display
  EXPECT_EQ(MessageBoxA(nullptr, "text", "Error", MB_OK), IDOK);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(wincore::PendingCount(), 0u);
  const std::vector<MSG> taken = TakeAll();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].wParam, static_cast<WPARAM>(VK_ESCAPE));
}

TEST_F(QueueTest, GetMessageWaitsForAnEvent) {
  HWND window = ShownWindow();
  // Has to be arranged before GetMessageA, which blocks; the queue is still empty when the wait
  // begins.
  CloseWhileTheProgramWaits(window);
  MSG msg{};
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(msg.hwnd, window);
}

// Only a null window, a zero message range and the plain remove or no-remove flag are supported.
// Anything else ends the process, which each check lets happen in a child.
TEST(QueueDeathTest, FiltersAreNotImplemented) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  MSG msg{};
  EXPECT_DEATH(PeekMessageA(&msg, reinterpret_cast<HWND>(0x10), 0, 0, PM_NOREMOVE), "window filter");
  EXPECT_DEATH(PeekMessageA(&msg, nullptr, WM_KEYDOWN, 0x0109, PM_NOREMOVE), "range");
  EXPECT_DEATH(PeekMessageA(&msg, nullptr, 0, 0, 0x0002 /* PM_NOYIELD */), "remove flags");
  EXPECT_DEATH(GetMessageA(&msg, nullptr, WM_KEYDOWN, 0x0109), "range");
}

}  // namespace
}  // namespace layertest
