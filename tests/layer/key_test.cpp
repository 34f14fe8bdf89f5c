// Keys typed through the host under test, as the messages the program
// takes: the same cases for every host, Windows' answers for all of them.
#include "layer_fixture.h"

namespace layertest {
namespace {

using KeyTest = LayerTest;

// PressAndRelease also releases the key and drains that message, so a row leaves no key down for
// the next one. Only the press is checked.
TEST_F(KeyTest, EachKeyGivesWindowsVirtualKeyScanCodeAndExtendedFlag) {
  HWND window = ShownWindow();
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    const std::vector<MSG> down = PressAndRelease(window, c);
    if (c.virtualKey == 0) {
      EXPECT_TRUE(down.empty());
      continue;
    }
    // An assertion, since the lines below index the first entry. TakeAll does not translate
    // messages, so no WM_CHAR joins the key-down.
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].hwnd, window);
    // Either message will do here, because the Alt and F10 rows are system keys; the sequence test
    // below checks which one comes.
    EXPECT_TRUE(down[0].message == WM_KEYDOWN || down[0].message == WM_SYSKEYDOWN);
    EXPECT_EQ(down[0].wParam, c.virtualKey);
    const auto bits = static_cast<uint32_t>(down[0].lParam);
    // For the right arrow, 0x014D0001 gives 0x4D here and 1 in the next check.
    EXPECT_EQ((bits >> 16) & 0xFF, c.scanCode);
    EXPECT_EQ((bits >> 24) & 1, c.extended ? 1u : 0u);
  }
}

constexpr uint32_t kContext = 1u << 29;
constexpr uint32_t kPrevious = 1u << 30;
constexpr uint32_t kTransition = 1u << 31;

// Holds a KeyCase rather than a host's own event, so that TypeKey can deliver the same stroke on
// whichever host is linked in.
struct Stroke {
  const char* name;
  KeyCase key;
  bool down;
  bool repeat;
  UINT message;
  WPARAM wParam;
  uint32_t lParam;
};

// One keyboard, one sequence: the system-key rules depend on what went
// before (Alt released after a chord is a plain key-up).
TEST_F(KeyTest, MessagesHaveWindowsBitsAndSystemKeys) {
  const Stroke strokes[] = {
      {"Escape down", kEscape, true, false, WM_KEYDOWN, VK_ESCAPE, 0x00010001},
      {"Escape repeat", kEscape, true, true, WM_KEYDOWN, VK_ESCAPE, 0x00010001 | kPrevious},
      {"Escape up", kEscape, false, false, WM_KEYUP, VK_ESCAPE,
       0x00010001 | kPrevious | kTransition},
      {"right arrow, extended", kRight, true, false, WM_KEYDOWN, VK_RIGHT, 0x014D0001},
      {"Alt alone down", kAltDown, true, false, WM_SYSKEYDOWN, VK_MENU, 0x00380001 | kContext},
      {"Alt alone up", kAltUp, false, false, WM_SYSKEYUP, VK_MENU,
       0x00380001 | kPrevious | kTransition},
      {"Alt down", kAltDown, true, false, WM_SYSKEYDOWN, VK_MENU, 0x00380001 | kContext},
      {"F4 with Alt down", kF4WithAlt, true, false, WM_SYSKEYDOWN, VK_F4, 0x003E0001 | kContext},
      {"F4 with Alt up", kF4WithAlt, false, false, WM_SYSKEYUP, VK_F4,
       0x003E0001 | kContext | kPrevious | kTransition},
      {"Alt up after a chord", kAltUp, false, false, WM_KEYUP, VK_MENU,
       0x00380001 | kPrevious | kTransition},
      {"F10 down", kF10, true, false, WM_SYSKEYDOWN, VK_F10, 0x00440001},
      {"F10 up", kF10, false, false, WM_SYSKEYUP, VK_F10, 0x00440001 | kPrevious | kTransition},
      {"AltGr+Q", kAltGrQ, true, false, WM_KEYDOWN, 'Q', 0x00100001},
  };
  // One window serves the whole sequence, and nothing restarts the host between strokes, so its
  // memory of Alt carries over.
  HWND window = ShownWindow();
  for (const Stroke& s : strokes) {
    SCOPED_TRACE(s.name);
    TypeKey(window, s.key, s.down, s.repeat);
    const std::vector<MSG> taken = TakeAll();
    // Exactly one message per stroke. Taking them after each one ties a missing or extra message
    // to the stroke that caused it.
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, s.message);
    EXPECT_EQ(taken[0].wParam, s.wParam);
    EXPECT_EQ(static_cast<uint64_t>(taken[0].lParam), static_cast<uint64_t>(s.lParam));
  }
}

}  // namespace
}  // namespace layertest
