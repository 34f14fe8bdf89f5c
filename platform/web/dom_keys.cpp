#include "platform/web/dom_keys.h"

#include <cstring>

namespace webhost {
namespace {

struct NamedCode {
  const char* code;
  unsigned char usage;  // USB HID usage, as the code's definition gives it
};

// The codes that are not a letter, a digit, F1 to F12 or a keypad digit.
constexpr NamedCode kNamedCodes[] = {
    {"Enter", 0x28},         {"Escape", 0x29},        {"Backspace", 0x2A},
    {"Tab", 0x2B},           {"Space", 0x2C},         {"Minus", 0x2D},
    {"Equal", 0x2E},         {"BracketLeft", 0x2F},   {"BracketRight", 0x30},
    {"Backslash", 0x31},     {"Semicolon", 0x33},     {"Quote", 0x34},
    {"Backquote", 0x35},     {"Comma", 0x36},         {"Period", 0x37},
    {"Slash", 0x38},         {"CapsLock", 0x39},      {"PrintScreen", 0x46},
    {"ScrollLock", 0x47},    {"Pause", 0x48},         {"Insert", 0x49},
    {"Home", 0x4A},          {"PageUp", 0x4B},        {"Delete", 0x4C},
    {"End", 0x4D},           {"PageDown", 0x4E},      {"ArrowRight", 0x4F},
    {"ArrowLeft", 0x50},     {"ArrowDown", 0x51},     {"ArrowUp", 0x52},
    {"NumLock", 0x53},       {"NumpadDivide", 0x54},  {"NumpadMultiply", 0x55},
    {"NumpadSubtract", 0x56}, {"NumpadAdd", 0x57},    {"NumpadEnter", 0x58},
    {"NumpadDecimal", 0x63}, {"IntlBackslash", 0x64}, {"ContextMenu", 0x65},
    {"NumpadComma", 0x85},   {"NumpadClear", 0xD8},   {"ControlLeft", 0xE0},
    {"ShiftLeft", 0xE1},     {"AltLeft", 0xE2},       {"MetaLeft", 0xE3},
    {"ControlRight", 0xE4},  {"ShiftRight", 0xE5},    {"AltRight", 0xE6},
    {"MetaRight", 0xE7},     {"OSLeft", 0xE3},        {"OSRight", 0xE7},
};

// The number after the prefix, when code is the prefix and nothing but
// digits after it; -1 otherwise.
int NumberAfter(const char* code, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(code, prefix, n) != 0 || code[n] == '\0') return -1;
  int number = 0;
  for (const char* p = code + n; *p; ++p) {
    if (*p < '0' || *p > '9' || number > 99) return -1;
    number = number * 10 + (*p - '0');
  }
  return number;
}

unsigned UsageOf(const char* code) {
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
    return 0x04 + static_cast<unsigned>(code[3] - 'A');
  // Digit1 to Digit9, then Digit0; the keypad's likewise.
  const int digit = NumberAfter(code, "Digit");
  if (digit >= 1 && digit <= 9) return 0x1E + static_cast<unsigned>(digit - 1);
  if (digit == 0) return 0x27;
  const int keypad = NumberAfter(code, "Numpad");
  if (keypad >= 1 && keypad <= 9) return 0x59 + static_cast<unsigned>(keypad - 1);
  if (keypad == 0) return 0x62;
  const int function = NumberAfter(code, "F");
  if (function >= 1 && function <= 12) return 0x3A + static_cast<unsigned>(function - 1);
  for (const NamedCode& named : kNamedCodes)
    if (std::strcmp(named.code, code) == 0) return named.usage;
  return 0;
}

// The one code point that `key` is in UTF-8, or 0 for anything else (a
// name such as "End" or "Dead", several characters, or malformed bytes).
char32_t OneCharacter(const char* key) {
  const auto* p = reinterpret_cast<const unsigned char*>(key);
  if (!p[0]) return 0;
  int length;
  char32_t c;
  if (p[0] < 0x80) {
    length = 1;
    c = p[0];
  } else if ((p[0] & 0xE0) == 0xC0) {
    length = 2;
    c = p[0] & 0x1F;
  } else if ((p[0] & 0xF0) == 0xE0) {
    length = 3;
    c = p[0] & 0x0F;
  } else if ((p[0] & 0xF8) == 0xF0) {
    length = 4;
    c = p[0] & 0x07;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[i] & 0x3F);
  }
  return p[length] == 0 ? c : 0;
}

}  // namespace

wincore::KeyEvent KeyEventFromDom(const DomKeyEvent& event) {
  wincore::KeyEvent key;
  key.position = event.code ? UsageOf(event.code) : 0;
  key.character = event.key ? OneCharacter(event.key) : 0;
  // KeyboardEvent.key is what the key typed with the modifiers held.
  key.typedWithModifiers = true;
  key.down = event.down;
  key.repeat = event.repeat;
  key.shift = event.shift;
  key.ctrl = event.ctrl;
  key.alt = event.alt;
  key.numLock = event.numLock;
  return key;
}

}  // namespace webhost
