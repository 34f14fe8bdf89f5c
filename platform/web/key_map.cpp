/*
 * Turns a page's key event into a Windows key message in two steps. The DOM code is looked up in a
 * fixed table for a virtual key, scan code and extended flag, and on letter and digit keys the
 * typed character may then replace the virtual key. The result is packed with the event's flags
 * into a wincore::KeyStroke, from which wincore builds the message. Nothing is remembered here
 * between events: the keyboard state belongs to the caller and is only handed on.
 */
#include "platform/web/key_map.h"

#include <cstring>

namespace weblayer {
namespace {

using wincore::kVkApps;
using wincore::kVkClear;
using wincore::kVkLWin;
using wincore::kVkOem102;
using wincore::kVkRWin;
using wincore::kVkSeparator;

// One physical key. The code is matched whole and case-sensitively, and appears once in the table,
// so the order of the rows does not matter.
struct Entry {
  const char* code;
  UINT virtualKey;  // on a US layout
  BYTE scanCode;
  // Tells apart keys that share a scan code: Enter and NumpadEnter are both 0x1C, Insert and
  // Numpad0 both 0x52, and only the second and the first of these pairs are extended.
  bool extended;
};

// Set-1 scan codes of a PC keyboard; "extended" keys are those Windows
// flags in lParam bit 24 (the E0-prefixed ones, plus Num Lock). The keypad
// gives its digits: a page cannot read the Num Lock state.
constexpr Entry kKeys[] = {
    {"KeyA", 'A', 0x1E, false}, {"KeyB", 'B', 0x30, false}, {"KeyC", 'C', 0x2E, false},
    {"KeyD", 'D', 0x20, false}, {"KeyE", 'E', 0x12, false}, {"KeyF", 'F', 0x21, false},
    {"KeyG", 'G', 0x22, false}, {"KeyH", 'H', 0x23, false}, {"KeyI", 'I', 0x17, false},
    {"KeyJ", 'J', 0x24, false}, {"KeyK", 'K', 0x25, false}, {"KeyL", 'L', 0x26, false},
    {"KeyM", 'M', 0x32, false}, {"KeyN", 'N', 0x31, false}, {"KeyO", 'O', 0x18, false},
    {"KeyP", 'P', 0x19, false}, {"KeyQ", 'Q', 0x10, false}, {"KeyR", 'R', 0x13, false},
    {"KeyS", 'S', 0x1F, false}, {"KeyT", 'T', 0x14, false}, {"KeyU", 'U', 0x16, false},
    {"KeyV", 'V', 0x2F, false}, {"KeyW", 'W', 0x11, false}, {"KeyX", 'X', 0x2D, false},
    {"KeyY", 'Y', 0x15, false}, {"KeyZ", 'Z', 0x2C, false},
    {"Digit1", '1', 0x02, false}, {"Digit2", '2', 0x03, false}, {"Digit3", '3', 0x04, false},
    {"Digit4", '4', 0x05, false}, {"Digit5", '5', 0x06, false}, {"Digit6", '6', 0x07, false},
    {"Digit7", '7', 0x08, false}, {"Digit8", '8', 0x09, false}, {"Digit9", '9', 0x0A, false},
    {"Digit0", '0', 0x0B, false},
    {"Enter", VK_RETURN, 0x1C, false},
    {"Escape", VK_ESCAPE, 0x01, false},
    {"Backspace", VK_BACK, 0x0E, false},
    {"Tab", VK_TAB, 0x0F, false},
    {"Space", VK_SPACE, 0x39, false},
    {"Minus", VK_OEM_MINUS, 0x0C, false},
    {"Equal", VK_OEM_PLUS, 0x0D, false},
    {"BracketLeft", VK_OEM_4, 0x1A, false},
    {"BracketRight", VK_OEM_6, 0x1B, false},
    {"Backslash", VK_OEM_5, 0x2B, false},
    {"Semicolon", VK_OEM_1, 0x27, false},
    {"Quote", VK_OEM_7, 0x28, false},
    {"Backquote", VK_OEM_3, 0x29, false},
    {"Comma", VK_OEM_COMMA, 0x33, false},
    {"Period", VK_OEM_PERIOD, 0x34, false},
    {"Slash", VK_OEM_2, 0x35, false},
    {"IntlBackslash", kVkOem102, 0x56, false},
    {"CapsLock", VK_CAPITAL, 0x3A, false},
    {"F1", VK_F1, 0x3B, false}, {"F2", VK_F1 + 1, 0x3C, false}, {"F3", VK_F1 + 2, 0x3D, false},
    {"F4", VK_F4, 0x3E, false}, {"F5", VK_F1 + 4, 0x3F, false}, {"F6", VK_F1 + 5, 0x40, false},
    {"F7", VK_F1 + 6, 0x41, false}, {"F8", VK_F1 + 7, 0x42, false}, {"F9", VK_F1 + 8, 0x43, false},
    {"F10", VK_F10, 0x44, false}, {"F11", VK_F1 + 10, 0x57, false}, {"F12", VK_F12, 0x58, false},
    {"PrintScreen", VK_SNAPSHOT, 0x37, true},
    {"ScrollLock", VK_SCROLL, 0x46, false},
    {"Pause", VK_PAUSE, 0x45, false},
    {"Insert", VK_INSERT, 0x52, true},
    {"Home", VK_HOME, 0x47, true},
    {"PageUp", VK_PRIOR, 0x49, true},
    {"Delete", VK_DELETE, 0x53, true},
    {"End", VK_END, 0x4F, true},
    {"PageDown", VK_NEXT, 0x51, true},
    {"ArrowRight", VK_RIGHT, 0x4D, true},
    {"ArrowLeft", VK_LEFT, 0x4B, true},
    {"ArrowDown", VK_DOWN, 0x50, true},
    {"ArrowUp", VK_UP, 0x48, true},
    {"NumLock", VK_NUMLOCK, 0x45, true},
    {"NumpadDivide", VK_DIVIDE, 0x35, true},
    {"NumpadMultiply", VK_MULTIPLY, 0x37, false},
    {"NumpadSubtract", VK_SUBTRACT, 0x4A, false},
    {"NumpadAdd", VK_ADD, 0x4E, false},
    {"NumpadEnter", VK_RETURN, 0x1C, true},
    {"Numpad1", VK_NUMPAD0 + 1, 0x4F, false}, {"Numpad2", VK_NUMPAD0 + 2, 0x50, false},
    {"Numpad3", VK_NUMPAD0 + 3, 0x51, false}, {"Numpad4", VK_NUMPAD0 + 4, 0x4B, false},
    {"Numpad5", VK_NUMPAD0 + 5, 0x4C, false}, {"Numpad6", VK_NUMPAD0 + 6, 0x4D, false},
    {"Numpad7", VK_NUMPAD0 + 7, 0x47, false}, {"Numpad8", VK_NUMPAD0 + 8, 0x48, false},
    {"Numpad9", VK_NUMPAD0 + 9, 0x49, false}, {"Numpad0", VK_NUMPAD0, 0x52, false},
    {"NumpadDecimal", VK_DECIMAL, 0x53, false},
    {"NumpadComma", kVkSeparator, 0x7E, false},
    {"NumpadClear", kVkClear, 0x4C, false},
    {"ContextMenu", kVkApps, 0x5D, true},
    {"ControlLeft", VK_CONTROL, 0x1D, false},
    {"ShiftLeft", VK_SHIFT, 0x2A, false},
    {"AltLeft", VK_MENU, 0x38, false},
    {"MetaLeft", kVkLWin, 0x5B, true},
    {"ControlRight", VK_CONTROL, 0x1D, true},
    {"ShiftRight", VK_SHIFT, 0x36, false},
    {"AltRight", VK_MENU, 0x38, true},
    {"MetaRight", kVkRWin, 0x5C, true},
};

// A prefix test is enough because the caller has already matched the code in the table, where only
// the letter and digit rows start this way. The keypad digits start with "Numpad" and so keep
// their table value whatever they type.
bool IsLayoutKey(const char* code) {
  return std::strncmp(code, "Key", 3) == 0 || std::strncmp(code, "Digit", 5) == 0;
}

// Windows' virtual keys for letters and digits equal the ASCII capitals and digits, so 'q' and 'Q'
// both give 0x51 and '7' gives 0x37. Anything else, including the 0 that stands for no single
// character, gives 0, which the caller takes as "keep the table's key".
UINT VirtualKeyFromCharacter(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<UINT>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<UINT>(c);
  return 0;
}

bool IsAlt(const char* code) {
  return std::strcmp(code, "AltLeft") == 0 || std::strcmp(code, "AltRight") == 0;
}

}  // namespace

// Position and layout are kept apart: the scan code and extended flag come from the table alone,
// while the virtual key may follow the character. On a French layout KeyQ types 'a', so the row
// {'Q', 0x10} becomes virtual key 'A' with scan code 0x10. Digit1 types '&' there, which maps to
// 0, and stays '1'.
WindowsKey WindowsKeyFromDom(const char* code, char character) {
  if (!code) return WindowsKey{};
  for (const Entry& e : kKeys) {
    if (std::strcmp(e.code, code) != 0) continue;
    WindowsKey key{e.virtualKey, e.scanCode, e.extended};
    // Shifted digits and other layouts' punctuation keep the position's code.
    if (IsLayoutKey(code))
      if (UINT fromLayout = VirtualKeyFromCharacter(character)) key.virtualKey = fromLayout;
    return key;
  }
  return WindowsKey{};
}

// Only gathers the stroke; whether there is a message, and which, is decided by KeyMessageFor,
// whose answer is returned unchanged. A code missing from the table still goes through, with
// virtual key 0.
bool KeyMessageFromDom(const KeyEvent& event, KeyboardState* state, KeyMessage* out) {
  wincore::KeyStroke stroke;
  stroke.key = WindowsKeyFromDom(event.code, event.character);
  stroke.down = event.down;
  stroke.repeat = event.repeat;
  // Alt as the key being struck is separate from Alt being held during another stroke: with Alt+F,
  // the F stroke has isAlt false and altHeld true.
  stroke.isAlt = IsAlt(event.code);
  stroke.altHeld = event.alt;
  stroke.ctrlHeld = event.ctrl;
  return wincore::KeyMessageFor(stroke, state, out);
}

}  // namespace weblayer
