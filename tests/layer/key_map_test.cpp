/*
 * Checks the translation from SDL key events to Windows keyboard messages by calling it directly,
 * with no window or message queue. Small builders make SDL structures by hand, and tables pair
 * them with the expected Windows values. One test covers the mapping of a single key to virtual
 * key, scan code and extended flag. Another sends a sequence of events through one KeyboardState,
 * because the message for a key can depend on the keys before it. The last confirms that a key
 * without a virtual key is turned down.
 */
#include "platform/sdl/key_map.h"

#include <gtest/gtest.h>

namespace {

using sdllayer::KeyboardState;
using sdllayer::KeyMessage;
using sdllayer::KeyMessageFromSdl;
using sdllayer::WindowsKeyFromSdl;

// Builds a keysym with its remaining fields zeroed. The mod argument is the modifier and lock
// state reported with the key, and it changes the result on the keypad: SDL_SCANCODE_KP_8 is VK_UP
// by default, while KP_5 with KMOD_NUM is VK_NUMPAD0 + 5.
SDL_Keysym Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym;
  key.mod = mod;
  return key;
}

struct KeyCase {
  const char* name;
  SDL_Keysym key;
  // 0 means that Windows has no virtual key for this one; the two fields after it are then not
  // compared.
  UINT virtualKey;
  BYTE scanCode;
  bool extended;
};

// Each row is one keysym, converted without a KeyboardState, so the order of the rows carries no
// meaning. The checks are EXPECTs, which lets one run report all the wrong rows, each under its
// name.
TEST(KeyMap, MapsKeysToWindowsVirtualKeysAndScanCodes) {
  const KeyCase cases[] = {
      {"letter", Key(SDL_SCANCODE_A, SDLK_a), 'A', 0x1E, false},
      {"letter Z", Key(SDL_SCANCODE_Z, SDLK_z), 'Z', 0x2C, false},
      // An AZERTY keyboard: the key in Q's place types 'a', and Windows
      // names it VK 'A' while the scan code stays the position's.
      {"layout letter", Key(SDL_SCANCODE_Q, SDLK_a), 'A', 0x10, false},
      {"digit 0", Key(SDL_SCANCODE_0, SDLK_0), '0', 0x0B, false},
      {"digit 7", Key(SDL_SCANCODE_7, SDLK_7), '7', 0x08, false},
      {"escape", Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), VK_ESCAPE, 0x01, false},
      {"return", Key(SDL_SCANCODE_RETURN, SDLK_RETURN), VK_RETURN, 0x1C, false},
      {"space", Key(SDL_SCANCODE_SPACE, SDLK_SPACE), VK_SPACE, 0x39, false},
      {"tab", Key(SDL_SCANCODE_TAB, SDLK_TAB), VK_TAB, 0x0F, false},
      {"backspace", Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), VK_BACK, 0x0E, false},
      {"F1", Key(SDL_SCANCODE_F1, SDLK_F1), VK_F1, 0x3B, false},
      {"F4", Key(SDL_SCANCODE_F4, SDLK_F4), VK_F4, 0x3E, false},
      {"F10", Key(SDL_SCANCODE_F10, SDLK_F10), VK_F10, 0x44, false},
      {"F11", Key(SDL_SCANCODE_F11, SDLK_F11), VK_F1 + 10, 0x57, false},
      {"F12", Key(SDL_SCANCODE_F12, SDLK_F12), VK_F12, 0x58, false},
      {"left", Key(SDL_SCANCODE_LEFT, SDLK_LEFT), VK_LEFT, 0x4B, true},
      {"up", Key(SDL_SCANCODE_UP, SDLK_UP), VK_UP, 0x48, true},
      {"right", Key(SDL_SCANCODE_RIGHT, SDLK_RIGHT), VK_RIGHT, 0x4D, true},
      {"down", Key(SDL_SCANCODE_DOWN, SDLK_DOWN), VK_DOWN, 0x50, true},
      {"home", Key(SDL_SCANCODE_HOME, SDLK_HOME), VK_HOME, 0x47, true},
      {"page down", Key(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), VK_NEXT, 0x51, true},
      {"delete", Key(SDL_SCANCODE_DELETE, SDLK_DELETE), VK_DELETE, 0x53, true},
      {"left shift", Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), VK_SHIFT, 0x2A, false},
      {"right shift", Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), VK_SHIFT, 0x36, false},
      {"left control", Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL), VK_CONTROL, 0x1D, false},
      {"right control", Key(SDL_SCANCODE_RCTRL, SDLK_RCTRL), VK_CONTROL, 0x1D, true},
      {"left alt", Key(SDL_SCANCODE_LALT, SDLK_LALT), VK_MENU, 0x38, false},
      {"right alt", Key(SDL_SCANCODE_RALT, SDLK_RALT), VK_MENU, 0x38, true},
      {"keypad 5, num lock", Key(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM), VK_NUMPAD0 + 5, 0x4C, false},
      {"keypad 0, num lock", Key(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM), VK_NUMPAD0, 0x52, false},
      {"keypad 8, no num lock", Key(SDL_SCANCODE_KP_8, SDLK_KP_8), VK_UP, 0x48, false},
      {"keypad 1, no num lock", Key(SDL_SCANCODE_KP_1, SDLK_KP_1), VK_END, 0x4F, false},
      {"keypad plus", Key(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), VK_ADD, 0x4E, false},
      {"keypad enter", Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), VK_RETURN, 0x1C, true},
      {"keypad divide", Key(SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE), VK_DIVIDE, 0x35, true},
      {"num lock", Key(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR), VK_NUMLOCK, 0x45, true},
      {"semicolon", Key(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON), VK_OEM_1, 0x27, false},
      {"minus", Key(SDL_SCANCODE_MINUS, SDLK_MINUS), VK_OEM_MINUS, 0x0C, false},
      {"comma", Key(SDL_SCANCODE_COMMA, SDLK_COMMA), VK_OEM_COMMA, 0x33, false},
      {"slash", Key(SDL_SCANCODE_SLASH, SDLK_SLASH), VK_OEM_2, 0x35, false},
      {"grave", Key(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE), VK_OEM_3, 0x29, false},
      {"quote", Key(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE), VK_OEM_7, 0x28, false},
      // A layout whose key there types a letter Windows has no VK for keeps
      // the position's US code.
      {"non-ASCII on a US key", Key(SDL_SCANCODE_SEMICOLON, 0xF6), VK_OEM_1, 0x27, false},
      {"unknown", Key(SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY), 0, 0, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const sdllayer::WindowsKey key = WindowsKeyFromSdl(c.key);
    EXPECT_EQ(key.virtualKey, c.virtualKey);
    if (c.virtualKey == 0) continue;
    EXPECT_EQ(key.scanCode, c.scanCode);
    EXPECT_EQ(key.extended, c.extended);
  }
}

// SDL states the direction twice, in type and in state, so both are set from down to keep the
// event consistent. The window and the timestamp stay zero.
SDL_KeyboardEvent Event(bool down, SDL_Keysym key, bool repeat = false) {
  SDL_KeyboardEvent event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.repeat = repeat ? 1 : 0;
  event.keysym = key;
  return event;
}

// Bit 29 of lParam, the context code: set when Alt is down during the stroke. It is therefore
// clear in Alt's own release and in F10 typed alone.
constexpr uint32_t kContext = 1u << 29;
// Bit 30: the key was already down before this message. Auto-repeat sets it, and so does every
// key-up.
constexpr uint32_t kPrevious = 1u << 30;
// Bit 31: the key is being released. The literal is unsigned because this is the top bit of 32.
constexpr uint32_t kTransition = 1u << 31;

struct StrokeCase {
  const char* name;
  SDL_KeyboardEvent event;
  UINT message;
  WPARAM wParam;
  // The complete value: repeat count in the low 16 bits, scan code in bits 16 to 23, extended flag
  // in bit 24, then the three bits above. Escape going up is 0x00010001 with bits 30 and 31, which
  // is 0xC0010001.
  uint32_t lParam;
};

// One keyboard, one sequence: the system-key rules depend on what went
// before (Alt released after a chord is a plain key-up).
TEST(KeyMap, MakesKeyMessagesWithWindowsBitsAndSystemKeys) {
  const SDL_Keysym esc = Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  const SDL_Keysym alt = Key(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
  // Without KMOD_LALT, as Alt no longer counts as held once it is released.
  const SDL_Keysym altReleased = Key(SDL_SCANCODE_LALT, SDLK_LALT);
  const SDL_Keysym f4WithAlt = Key(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT);
  const SDL_Keysym f10 = Key(SDL_SCANCODE_F10, SDLK_F10);
  // AltGr as Windows sees it, a left Ctrl together with the right Alt.
  const SDL_Keysym qWithCtrlAlt = Key(SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT);
  const SDL_Keysym right = Key(SDL_SCANCODE_RIGHT, SDLK_RIGHT);

  // The order is part of the test. "Alt alone up" and "Alt up after a chord" send the same event
  // but expect WM_SYSKEYUP and WM_KEYUP, and only the F4 typed in between explains the difference.
  // The repeat row keeps a count of 1 and differs from the first press only in bit 30.
  const StrokeCase strokes[] = {
      {"Escape down", Event(true, esc), WM_KEYDOWN, VK_ESCAPE, 0x00010001},
      {"Escape repeat", Event(true, esc, true), WM_KEYDOWN, VK_ESCAPE, 0x00010001 | kPrevious},
      {"Escape up", Event(false, esc), WM_KEYUP, VK_ESCAPE, 0x00010001 | kPrevious | kTransition},
      {"right arrow, extended", Event(true, right), WM_KEYDOWN, VK_RIGHT, 0x014D0001},
      {"Alt alone down", Event(true, alt), WM_SYSKEYDOWN, VK_MENU, 0x00380001 | kContext},
      {"Alt alone up", Event(false, altReleased), WM_SYSKEYUP, VK_MENU,
       0x00380001 | kPrevious | kTransition},
      {"Alt down", Event(true, alt), WM_SYSKEYDOWN, VK_MENU, 0x00380001 | kContext},
      {"F4 with Alt down", Event(true, f4WithAlt), WM_SYSKEYDOWN, VK_F4, 0x003E0001 | kContext},
      {"F4 with Alt up", Event(false, f4WithAlt), WM_SYSKEYUP, VK_F4,
       0x003E0001 | kContext | kPrevious | kTransition},
      {"Alt up after a chord", Event(false, altReleased), WM_KEYUP, VK_MENU,
       0x00380001 | kPrevious | kTransition},
      {"F10 down", Event(true, f10), WM_SYSKEYDOWN, VK_F10, 0x00440001},
      {"F10 up", Event(false, f10), WM_SYSKEYUP, VK_F10, 0x00440001 | kPrevious | kTransition},
      {"AltGr+Q", Event(true, qWithCtrlAlt), WM_KEYDOWN, 'Q', 0x00100001},
  };
  // Kept outside the loop so that it remembers earlier strokes. A new state for each row would
  // make the two Alt releases indistinguishable.
  KeyboardState state;
  for (const StrokeCase& s : strokes) {
    SCOPED_TRACE(s.name);
    KeyMessage message;
    // Stops the test on failure: the message might hold nothing to compare, and the later rows
    // rely on this stroke having been handled.
    ASSERT_TRUE(KeyMessageFromSdl(s.event, &state, &message));
    EXPECT_EQ(message.message, s.message);
    EXPECT_EQ(message.wParam, s.wParam);
    // Compared at 64 bits so that, where LPARAM is that wide, a key-up whose bit 31 was
    // sign-extended into the upper half fails.
    EXPECT_EQ(static_cast<uint64_t>(message.lParam), static_cast<uint64_t>(s.lParam));
  }
}

// Here the return value is the whole answer, so the message is not looked at.
TEST(KeyMap, KeysWithoutAVirtualKeyMakeNoMessage) {
  KeyboardState state;
  KeyMessage message;
  EXPECT_FALSE(KeyMessageFromSdl(Event(true, Key(SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY)),
                                 &state, &message));
}

}  // namespace
