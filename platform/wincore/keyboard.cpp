#include "platform/wincore/keyboard.h"

#include <array>

namespace wincore {
namespace {

enum Kind : unsigned char {
  kFixed,   // the same virtual key on every layout
  kLayout,  // letters and punctuation: the layout decides
  kKeypad,  // a keypad digit or the decimal sign: Num Lock decides
};

struct PcKey {
  unsigned char usage;  // USB HID usage, keyboard page
  UINT virtualKey;      // on a US layout; with Num Lock, for the keypad
  BYTE scanCode;        // set 1, as in lParam bits 16-23
  bool extended;        // lParam bit 24: the E0-prefixed keys, and Num Lock
  Kind kind;
  UINT navigation;      // the keypad's key without Num Lock
};

constexpr PcKey kKeys[] = {
    {0x04, 'A', 0x1E, false, kLayout, 0}, {0x05, 'B', 0x30, false, kLayout, 0},
    {0x06, 'C', 0x2E, false, kLayout, 0}, {0x07, 'D', 0x20, false, kLayout, 0},
    {0x08, 'E', 0x12, false, kLayout, 0}, {0x09, 'F', 0x21, false, kLayout, 0},
    {0x0A, 'G', 0x22, false, kLayout, 0}, {0x0B, 'H', 0x23, false, kLayout, 0},
    {0x0C, 'I', 0x17, false, kLayout, 0}, {0x0D, 'J', 0x24, false, kLayout, 0},
    {0x0E, 'K', 0x25, false, kLayout, 0}, {0x0F, 'L', 0x26, false, kLayout, 0},
    {0x10, 'M', 0x32, false, kLayout, 0}, {0x11, 'N', 0x31, false, kLayout, 0},
    {0x12, 'O', 0x18, false, kLayout, 0}, {0x13, 'P', 0x19, false, kLayout, 0},
    {0x14, 'Q', 0x10, false, kLayout, 0}, {0x15, 'R', 0x13, false, kLayout, 0},
    {0x16, 'S', 0x1F, false, kLayout, 0}, {0x17, 'T', 0x14, false, kLayout, 0},
    {0x18, 'U', 0x16, false, kLayout, 0}, {0x19, 'V', 0x2F, false, kLayout, 0},
    {0x1A, 'W', 0x11, false, kLayout, 0}, {0x1B, 'X', 0x2D, false, kLayout, 0},
    {0x1C, 'Y', 0x15, false, kLayout, 0}, {0x1D, 'Z', 0x2C, false, kLayout, 0},
    {0x1E, '1', 0x02, false, kFixed, 0},  {0x1F, '2', 0x03, false, kFixed, 0},
    {0x20, '3', 0x04, false, kFixed, 0},  {0x21, '4', 0x05, false, kFixed, 0},
    {0x22, '5', 0x06, false, kFixed, 0},  {0x23, '6', 0x07, false, kFixed, 0},
    {0x24, '7', 0x08, false, kFixed, 0},  {0x25, '8', 0x09, false, kFixed, 0},
    {0x26, '9', 0x0A, false, kFixed, 0},  {0x27, '0', 0x0B, false, kFixed, 0},
    {0x28, VK_RETURN, 0x1C, false, kFixed, 0},
    {0x29, VK_ESCAPE, 0x01, false, kFixed, 0},
    {0x2A, VK_BACK, 0x0E, false, kFixed, 0},
    {0x2B, VK_TAB, 0x0F, false, kFixed, 0},
    {0x2C, VK_SPACE, 0x39, false, kFixed, 0},
    {0x2D, VK_OEM_MINUS, 0x0C, false, kLayout, 0},
    {0x2E, VK_OEM_PLUS, 0x0D, false, kLayout, 0},
    {0x2F, VK_OEM_4, 0x1A, false, kLayout, 0},
    {0x30, VK_OEM_6, 0x1B, false, kLayout, 0},
    {0x31, VK_OEM_5, 0x2B, false, kLayout, 0},
    {0x32, VK_OEM_5, 0x2B, false, kLayout, 0},  // the same key, as ISO boards report it
    {0x33, VK_OEM_1, 0x27, false, kLayout, 0},
    {0x34, VK_OEM_7, 0x28, false, kLayout, 0},
    {0x35, VK_OEM_3, 0x29, false, kLayout, 0},
    {0x36, VK_OEM_COMMA, 0x33, false, kLayout, 0},
    {0x37, VK_OEM_PERIOD, 0x34, false, kLayout, 0},
    {0x38, VK_OEM_2, 0x35, false, kLayout, 0},
    {0x39, VK_CAPITAL, 0x3A, false, kFixed, 0},
    {0x3A, VK_F1, 0x3B, false, kFixed, 0},      {0x3B, VK_F1 + 1, 0x3C, false, kFixed, 0},
    {0x3C, VK_F1 + 2, 0x3D, false, kFixed, 0},  {0x3D, VK_F4, 0x3E, false, kFixed, 0},
    {0x3E, VK_F1 + 4, 0x3F, false, kFixed, 0},  {0x3F, VK_F1 + 5, 0x40, false, kFixed, 0},
    {0x40, VK_F1 + 6, 0x41, false, kFixed, 0},  {0x41, VK_F1 + 7, 0x42, false, kFixed, 0},
    {0x42, VK_F1 + 8, 0x43, false, kFixed, 0},  {0x43, VK_F10, 0x44, false, kFixed, 0},
    {0x44, VK_F1 + 10, 0x57, false, kFixed, 0}, {0x45, VK_F12, 0x58, false, kFixed, 0},
    {0x46, VK_SNAPSHOT, 0x37, true, kFixed, 0},
    {0x47, VK_SCROLL, 0x46, false, kFixed, 0},
    {0x48, VK_PAUSE, 0x45, false, kFixed, 0},
    {0x49, VK_INSERT, 0x52, true, kFixed, 0},
    {0x4A, VK_HOME, 0x47, true, kFixed, 0},
    {0x4B, VK_PRIOR, 0x49, true, kFixed, 0},
    {0x4C, VK_DELETE, 0x53, true, kFixed, 0},
    {0x4D, VK_END, 0x4F, true, kFixed, 0},
    {0x4E, VK_NEXT, 0x51, true, kFixed, 0},
    {0x4F, VK_RIGHT, 0x4D, true, kFixed, 0},
    {0x50, VK_LEFT, 0x4B, true, kFixed, 0},
    {0x51, VK_DOWN, 0x50, true, kFixed, 0},
    {0x52, VK_UP, 0x48, true, kFixed, 0},
    {0x53, VK_NUMLOCK, 0x45, true, kFixed, 0},
    {0x54, VK_DIVIDE, 0x35, true, kFixed, 0},
    {0x55, VK_MULTIPLY, 0x37, false, kFixed, 0},
    {0x56, VK_SUBTRACT, 0x4A, false, kFixed, 0},
    {0x57, VK_ADD, 0x4E, false, kFixed, 0},
    {0x58, VK_RETURN, 0x1C, true, kFixed, 0},
    {0x59, VK_NUMPAD0 + 1, 0x4F, false, kKeypad, VK_END},
    {0x5A, VK_NUMPAD0 + 2, 0x50, false, kKeypad, VK_DOWN},
    {0x5B, VK_NUMPAD0 + 3, 0x51, false, kKeypad, VK_NEXT},
    {0x5C, VK_NUMPAD0 + 4, 0x4B, false, kKeypad, VK_LEFT},
    {0x5D, VK_NUMPAD0 + 5, 0x4C, false, kKeypad, kVkClear},
    {0x5E, VK_NUMPAD0 + 6, 0x4D, false, kKeypad, VK_RIGHT},
    {0x5F, VK_NUMPAD0 + 7, 0x47, false, kKeypad, VK_HOME},
    {0x60, VK_NUMPAD0 + 8, 0x48, false, kKeypad, VK_UP},
    {0x61, VK_NUMPAD0 + 9, 0x49, false, kKeypad, VK_PRIOR},
    {0x62, VK_NUMPAD0, 0x52, false, kKeypad, VK_INSERT},
    {0x63, VK_DECIMAL, 0x53, false, kKeypad, VK_DELETE},
    {0x64, kVkOem102, 0x56, false, kLayout, 0},  // between left Shift and Z on ISO boards
    {0x65, kVkApps, 0x5D, true, kFixed, 0},
    {0x85, kVkSeparator, 0x7E, false, kFixed, 0},  // the keypad's comma (ABNT2)
    {0xD8, kVkClear, 0x4C, false, kFixed, 0},      // Clear, where some boards have Num Lock
    {0xE0, VK_CONTROL, 0x1D, false, kFixed, 0},
    {0xE1, VK_SHIFT, 0x2A, false, kFixed, 0},
    {0xE2, VK_MENU, 0x38, false, kFixed, 0},
    {0xE3, kVkLWin, 0x5B, true, kFixed, 0},
    {0xE4, VK_CONTROL, 0x1D, true, kFixed, 0},
    {0xE5, VK_SHIFT, 0x36, false, kFixed, 0},
    {0xE6, VK_MENU, 0x38, true, kFixed, 0},
    {0xE7, kVkRWin, 0x5C, true, kFixed, 0},
};

// What the punctuation keys of the French and German layouts type, alone
// and with Shift, and the virtual key Windows gives them there (kbdfr,
// kbdgr). Dead keys are listed by the character they put down.
struct LayoutKey {
  BYTE scanCode;
  char32_t alone;
  char32_t shifted;
  UINT virtualKey;
};

constexpr LayoutKey kLayoutKeys[] = {
    // French AZERTY
    {0x0C, U')', U'°', VK_OEM_4},
    {0x0D, U'=', U'+', VK_OEM_PLUS},
    {0x1A, U'^', U'¨', VK_OEM_6},
    {0x1B, U'$', U'£', VK_OEM_1},
    {0x28, U'ù', U'%', VK_OEM_3},
    {0x29, U'²', 0, VK_OEM_7},
    {0x2B, U'*', U'µ', VK_OEM_5},
    {0x32, U',', U'?', VK_OEM_COMMA},
    {0x33, U';', U'.', VK_OEM_PERIOD},
    {0x34, U':', U'/', VK_OEM_2},
    {0x35, U'!', U'§', kVkOem8},
    // German QWERTZ
    {0x0C, U'ß', U'?', VK_OEM_4},
    {0x0D, U'´', U'`', VK_OEM_6},
    {0x1A, U'ü', U'Ü', VK_OEM_1},
    {0x1B, U'+', U'*', VK_OEM_PLUS},
    {0x27, U'ö', U'Ö', VK_OEM_3},
    {0x28, U'ä', U'Ä', VK_OEM_7},
    {0x29, U'^', U'°', VK_OEM_5},
    {0x2B, U'#', U'\'', VK_OEM_2},
    {0x33, U',', U';', VK_OEM_COMMA},
    {0x34, U'.', U':', VK_OEM_PERIOD},
    {0x35, U'-', U'_', VK_OEM_MINUS},
};

const PcKey* Find(unsigned position) {
  static const std::array<const PcKey*, 256> byUsage = [] {
    std::array<const PcKey*, 256> table{};
    for (const PcKey& key : kKeys) table[key.usage] = &key;
    return table;
  }();
  return position < byUsage.size() ? byUsage[position] : nullptr;
}

enum class Level { kAlone, kShifted, kUnknown };

// The level of the layout that `character` was typed at, as far as the
// host's report tells it. With AltGr (Ctrl and Alt) a DOM key gives the
// third level, which the table does not hold.
Level LevelOf(const KeyEvent& key) {
  if (!key.typedWithModifiers) return Level::kAlone;
  if (key.ctrl && key.alt) return Level::kUnknown;
  return key.shift ? Level::kShifted : Level::kAlone;
}

UINT FromLayout(BYTE scanCode, const KeyEvent& key) {
  const char32_t c = key.character;
  if (c >= 'a' && c <= 'z') return static_cast<UINT>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<UINT>(c);
  switch (c) {
    case '+': return VK_OEM_PLUS;
    case ',': return VK_OEM_COMMA;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    default: break;
  }
  if (c == 0) return 0;
  // The level the character was typed at tells ';' alone on the French key
  // from ';' shifted on the German one; Caps Lock or AltGr may hide it, and
  // then any level will do.
  const Level level = LevelOf(key);
  for (const LayoutKey& k : kLayoutKeys) {
    if (k.scanCode != scanCode) continue;
    if ((level == Level::kAlone && k.alone == c) || (level == Level::kShifted && k.shifted == c))
      return k.virtualKey;
  }
  for (const LayoutKey& k : kLayoutKeys)
    if (k.scanCode == scanCode && (k.alone == c || k.shifted == c)) return k.virtualKey;
  return 0;
}

}  // namespace

WindowsKey WindowsKeyFor(const KeyEvent& event) {
  const PcKey* key = Find(event.position);
  if (!key) return WindowsKey{};
  WindowsKey result{key->virtualKey, key->scanCode, key->extended};
  if (key->kind == kKeypad) {
    // Shift turns the keypad back into navigation keys while Num Lock is on.
    if (!event.numLock || event.shift) result.virtualKey = key->navigation;
  } else if (key->kind == kLayout) {
    if (UINT fromLayout = FromLayout(key->scanCode, event)) result.virtualKey = fromLayout;
  }
  return result;
}

bool IsAltKey(unsigned position) { return position == 0xE2 || position == 0xE6; }

}  // namespace wincore
