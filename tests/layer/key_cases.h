// Keys as each host reports them, and what Windows makes of them. Every
// host's tests type the same cases (key_test.cpp) and must give Windows'
// answers: the virtual key of the layout the key was typed on, the scan
// code and the extended flag of its position.
#pragma once

#include <SDL.h>

#include "platform/wincore/keyboard.h"

namespace layertest {

// Modifier state at the moment a key is typed. The constants below fill it by position, so the
// order shift, ctrl, alt, numLock matters: swapping two of these fields would still compile and
// would quietly change what the constants mean.
struct Held {
  bool shift = false;
  bool ctrl = false;
  // Left and right are not told apart here. Which Alt key moved is given by the scancode and the
  // code of the case itself.
  bool alt = false;
  // A lock that is on, rather than a key held down. It decides what a keypad key gives: keypad 5
  // is VK_NUMPAD0 + 5 with it and kVkClear without. Caps Lock has no field, so the Caps Lock case
  // shows it only through its key, a capital Ü.
  bool numLock = false;
};

// Empty braces leave each member at its default of false.
constexpr Held kNone{};
// Serves the Shift keys' own cases too, since Shift counts as held once its key has gone down.
constexpr Held kShift{true, false, false, false};
constexpr Held kAlt{false, false, true, false};
// Windows treats AltGr as Ctrl and Alt together, so both are set. Code that looked at alt alone
// would take AltGr+Q for a system key, while the tests expect a plain WM_KEYDOWN.
constexpr Held kAltGr{false, true, true, false};
constexpr Held kNumLock{false, false, false, true};
// Shift undoes Num Lock on the keypad digits: keypad 8 with both gives VK_UP, the same answer as
// with neither.
constexpr Held kShiftNumLock{true, false, false, true};

// One key event told in two vocabularies, SDL's and a browser page's, with the single Windows
// answer both must lead to. The rows are positional, so a new one needs all nine values in this
// order. Trailing values left out would become zero or false without an error, and a virtualKey of
// 0 has a meaning of its own: the key makes no message.
struct KeyCase {
  // Shown in the trace of a failing check, so it has to tell apart rows that share a key and
  // differ only in modifiers or layout.
  const char* name;
  // SDL2: where the key is and what it types alone.
  SDL_Scancode scancode;
  // Stays the unshifted value whatever is held: "? with Shift" still has SDLK_SLASH, and the
  // capital Ü still has 0xFC, the code point of the small letter. Letters such as ù and ß are
  // given directly as Unicode code points, which is how SDL numbers printable keys.
  SDL_Keycode keycode;
  // A page: KeyboardEvent.code and .key (with the modifiers held).
  const char* code;
  // Follows the modifiers, so one key can appear with several values: AZERTY's key in M's place
  // gives "," or "?", and both must be VK_OEM_COMMA. The character alone does not settle the
  // virtual key either: "?" is VK_OEM_2 on the US layout, VK_OEM_COMMA on AZERTY and VK_OEM_4 on
  // QWERTZ.
  const char* key;
  // Has to agree with key, as both describe the same moment: Numpad5 goes with "5" under kNumLock
  // and with "Clear" under kNone.
  Held held;
  // What Windows gives.
  UINT virtualKey;
  // The byte expected in bits 16 to 23 of lParam. It follows the position and not the letter:
  // AZERTY's a in Q's place is virtual key 'A' with Q's scan code 0x10.
  BYTE scanCode;
  // Bit 24 of lParam, which separates keys that share a scan code. 0x48 is the up arrow when true
  // and keypad 8 when false; 0x1C is keypad Enter or the main Enter; 0x1D is right or left Ctrl.
  // Right Shift needs no flag, because its 0x36 already differs from left Shift's 0x2A.
  bool extended;
};

using wincore::kVkClear;
using wincore::kVkLWin;
using wincore::kVkOem102;
using wincore::kVkOem8;

// No field names the layout, so the rows show why neither position nor character is enough.
// SDLK_SEMICOLON is VK_OEM_1 in its US place but VK_OEM_PERIOD on AZERTY, where it sits on the US
// comma key, and the US semicolon position is 'M' there. The AZERTY digit row keeps digit virtual
// keys although it types symbols: "&" is '1' and "-" is '6'.
inline const KeyCase kKeyCases[] = {
    // A US layout.
    {"a", SDL_SCANCODE_A, SDLK_a, "KeyA", "a", kNone, 'A', 0x1E, false},
    {"Z with Shift", SDL_SCANCODE_Z, SDLK_z, "KeyZ", "Z", kShift, 'Z', 0x2C, false},
    {"7", SDL_SCANCODE_7, SDLK_7, "Digit7", "7", kNone, '7', 0x08, false},
    {"! on the 1 key", SDL_SCANCODE_1, SDLK_1, "Digit1", "!", kShift, '1', 0x02, false},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "Escape", "Escape", kNone, VK_ESCAPE, 0x01, false},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, "Enter", "Enter", kNone, VK_RETURN, 0x1C, false},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, "Space", " ", kNone, VK_SPACE, 0x39, false},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, "Tab", "Tab", kNone, VK_TAB, 0x0F, false},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, "Backspace", "Backspace", kNone,
     VK_BACK, 0x0E, false},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, "F1", "F1", kNone, VK_F1, 0x3B, false},
    {"F4", SDL_SCANCODE_F4, SDLK_F4, "F4", "F4", kNone, VK_F4, 0x3E, false},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, "F10", "F10", kNone, VK_F10, 0x44, false},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, "F11", "F11", kNone, VK_F1 + 10, 0x57, false},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, "F12", "F12", kNone, VK_F12, 0x58, false},
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, "ArrowLeft", "ArrowLeft", kNone, VK_LEFT, 0x4B, true},
    {"up", SDL_SCANCODE_UP, SDLK_UP, "ArrowUp", "ArrowUp", kNone, VK_UP, 0x48, true},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, "ArrowRight", "ArrowRight", kNone, VK_RIGHT, 0x4D,
     true},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, "ArrowDown", "ArrowDown", kNone, VK_DOWN, 0x50, true},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, "Home", "Home", kNone, VK_HOME, 0x47, true},
    {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, "PageDown", "PageDown", kNone, VK_NEXT,
     0x51, true},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, "Delete", "Delete", kNone, VK_DELETE, 0x53, true},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, "Insert", "Insert", kNone, VK_INSERT, 0x52, true},
    {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, "ShiftLeft", "Shift", kShift, VK_SHIFT, 0x2A,
     false},
    {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, "ShiftRight", "Shift", kShift, VK_SHIFT,
     0x36, false},
    {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, "ControlLeft", "Control", kNone, VK_CONTROL,
     0x1D, false},
    {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, "ControlRight", "Control", kNone, VK_CONTROL,
     0x1D, true},
    {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, "AltLeft", "Alt", kAlt, VK_MENU, 0x38, false},
    {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, "AltRight", "Alt", kAlt, VK_MENU, 0x38, true},
    {"left Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, "MetaLeft", "Meta", kNone, kVkLWin, 0x5B,
     true},
    {";", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, "Semicolon", ";", kNone, VK_OEM_1, 0x27, false},
    {"-", SDL_SCANCODE_MINUS, SDLK_MINUS, "Minus", "-", kNone, VK_OEM_MINUS, 0x0C, false},
    {"=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, "Equal", "=", kNone, VK_OEM_PLUS, 0x0D, false},
    {",", SDL_SCANCODE_COMMA, SDLK_COMMA, "Comma", ",", kNone, VK_OEM_COMMA, 0x33, false},
    {".", SDL_SCANCODE_PERIOD, SDLK_PERIOD, "Period", ".", kNone, VK_OEM_PERIOD, 0x34, false},
    {"/", SDL_SCANCODE_SLASH, SDLK_SLASH, "Slash", "/", kNone, VK_OEM_2, 0x35, false},
    {"? with Shift", SDL_SCANCODE_SLASH, SDLK_SLASH, "Slash", "?", kShift, VK_OEM_2, 0x35, false},
    {"`", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, "Backquote", "`", kNone, VK_OEM_3, 0x29, false},
    {"'", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, "Quote", "'", kNone, VK_OEM_7, 0x28, false},
    {"[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, "BracketLeft", "[", kNone, VK_OEM_4, 0x1A,
     false},
    {"]", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, "BracketRight", "]", kNone, VK_OEM_6,
     0x1B, false},
    {"\\", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, "Backslash", "\\", kNone, VK_OEM_5, 0x2B,
     false},

    // The keypad, with Num Lock on and off; Shift turns Num Lock back off.
    {"keypad 5, Num Lock on", SDL_SCANCODE_KP_5, SDLK_KP_5, "Numpad5", "5", kNumLock,
     VK_NUMPAD0 + 5, 0x4C, false},
    {"keypad 0, Num Lock on", SDL_SCANCODE_KP_0, SDLK_KP_0, "Numpad0", "0", kNumLock, VK_NUMPAD0,
     0x52, false},
    {"keypad decimal, Num Lock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, "NumpadDecimal", ".",
     kNumLock, VK_DECIMAL, 0x53, false},
    {"keypad 1, Num Lock off", SDL_SCANCODE_KP_1, SDLK_KP_1, "Numpad1", "End", kNone, VK_END,
     0x4F, false},
    {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, SDLK_KP_8, "Numpad8", "ArrowUp", kNone, VK_UP,
     0x48, false},
    {"keypad 5, Num Lock off", SDL_SCANCODE_KP_5, SDLK_KP_5, "Numpad5", "Clear", kNone, kVkClear,
     0x4C, false},
    {"keypad decimal, Num Lock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, "NumpadDecimal",
     "Delete", kNone, VK_DELETE, 0x53, false},
    {"keypad 8 with Shift, Num Lock on", SDL_SCANCODE_KP_8, SDLK_KP_8, "Numpad8", "ArrowUp",
     kShiftNumLock, VK_UP, 0x48, false},
    {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, "NumpadAdd", "+", kNumLock, VK_ADD, 0x4E,
     false},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "NumpadEnter", "Enter", kNumLock,
     VK_RETURN, 0x1C, true},
    {"keypad divide", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, "NumpadDivide", "/", kNumLock,
     VK_DIVIDE, 0x35, true},
    {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, "NumLock", "NumLock", kNone,
     VK_NUMLOCK, 0x45, true},

    // French AZERTY (kbdfr).
    {"AZERTY: a in Q's place", SDL_SCANCODE_Q, SDLK_a, "KeyQ", "a", kNone, 'A', 0x10, false},
    {"AZERTY: q in A's place", SDL_SCANCODE_A, SDLK_q, "KeyA", "q", kNone, 'Q', 0x1E, false},
    {"AZERTY: w in Z's place", SDL_SCANCODE_Z, SDLK_w, "KeyZ", "w", kNone, 'W', 0x2C, false},
    {"AZERTY: m in ;'s place", SDL_SCANCODE_SEMICOLON, SDLK_m, "Semicolon", "m", kNone, 'M', 0x27,
     false},
    {"AZERTY: , in M's place", SDL_SCANCODE_M, SDLK_COMMA, "KeyM", ",", kNone, VK_OEM_COMMA, 0x32,
     false},
    {"AZERTY: ? with Shift in M's place", SDL_SCANCODE_M, SDLK_COMMA, "KeyM", "?", kShift,
     VK_OEM_COMMA, 0x32, false},
    {"AZERTY: ;", SDL_SCANCODE_COMMA, SDLK_SEMICOLON, "Comma", ";", kNone, VK_OEM_PERIOD, 0x33,
     false},
    {"AZERTY: . with Shift", SDL_SCANCODE_COMMA, SDLK_SEMICOLON, "Comma", ".", kShift,
     VK_OEM_PERIOD, 0x33, false},
    {"AZERTY: :", SDL_SCANCODE_PERIOD, SDLK_COLON, "Period", ":", kNone, VK_OEM_2, 0x34, false},
    {"AZERTY: / with Shift", SDL_SCANCODE_PERIOD, SDLK_COLON, "Period", "/", kShift, VK_OEM_2,
     0x34, false},
    {"AZERTY: !", SDL_SCANCODE_SLASH, SDLK_EXCLAIM, "Slash", "!", kNone, kVkOem8, 0x35, false},
    {"AZERTY: )", SDL_SCANCODE_MINUS, SDLK_RIGHTPAREN, "Minus", ")", kNone, VK_OEM_4, 0x0C, false},
    {"AZERTY: $", SDL_SCANCODE_RIGHTBRACKET, SDLK_DOLLAR, "BracketRight", "$", kNone, VK_OEM_1,
     0x1B, false},
    {"AZERTY: ù", SDL_SCANCODE_APOSTROPHE, 0xF9, "Quote", "\u00F9", kNone, VK_OEM_3, 0x28, false},
    {"AZERTY: ²", SDL_SCANCODE_GRAVE, 0xB2, "Backquote", "\u00B2", kNone, VK_OEM_7, 0x29, false},
    {"AZERTY: *", SDL_SCANCODE_BACKSLASH, SDLK_ASTERISK, "Backslash", "*", kNone, VK_OEM_5, 0x2B,
     false},
    {"AZERTY: & on the 1 key", SDL_SCANCODE_1, SDLK_AMPERSAND, "Digit1", "&", kNone, '1', 0x02,
     false},
    {"AZERTY: - on the 6 key", SDL_SCANCODE_6, SDLK_MINUS, "Digit6", "-", kNone, '6', 0x07, false},
    {"AZERTY: <", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, "IntlBackslash", "<", kNone, kVkOem102,
     0x56, false},

    // German QWERTZ (kbdgr).
    {"QWERTZ: z in Y's place", SDL_SCANCODE_Y, SDLK_z, "KeyY", "z", kNone, 'Z', 0x15, false},
    {"QWERTZ: y in Z's place", SDL_SCANCODE_Z, SDLK_y, "KeyZ", "y", kNone, 'Y', 0x2C, false},
    {"QWERTZ: ö", SDL_SCANCODE_SEMICOLON, 0xF6, "Semicolon", "\u00F6", kNone, VK_OEM_3, 0x27,
     false},
    {"QWERTZ: ä", SDL_SCANCODE_APOSTROPHE, 0xE4, "Quote", "\u00E4", kNone, VK_OEM_7, 0x28, false},
    {"QWERTZ: ü", SDL_SCANCODE_LEFTBRACKET, 0xFC, "BracketLeft", "\u00FC", kNone, VK_OEM_1, 0x1A,
     false},
    {"QWERTZ: Ü with Caps Lock", SDL_SCANCODE_LEFTBRACKET, 0xFC, "BracketLeft", "\u00DC", kNone,
     VK_OEM_1, 0x1A, false},
    {"QWERTZ: +", SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, "BracketRight", "+", kNone, VK_OEM_PLUS,
     0x1B, false},
    {"QWERTZ: * with Shift", SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, "BracketRight", "*", kShift,
     VK_OEM_PLUS, 0x1B, false},
    {"QWERTZ: ß", SDL_SCANCODE_MINUS, 0xDF, "Minus", "\u00DF", kNone, VK_OEM_4, 0x0C, false},
    {"QWERTZ: ? with Shift", SDL_SCANCODE_MINUS, 0xDF, "Minus", "?", kShift, VK_OEM_4, 0x0C,
     false},
    {"QWERTZ: #", SDL_SCANCODE_BACKSLASH, SDLK_HASH, "Backslash", "#", kNone, VK_OEM_2, 0x2B,
     false},
    {"QWERTZ: -", SDL_SCANCODE_SLASH, SDLK_MINUS, "Slash", "-", kNone, VK_OEM_MINUS, 0x35, false},
    {"QWERTZ: ; with Shift", SDL_SCANCODE_COMMA, SDLK_COMMA, "Comma", ";", kShift, VK_OEM_COMMA,
     0x33, false},
    {"QWERTZ: : with Shift", SDL_SCANCODE_PERIOD, SDLK_PERIOD, "Period", ":", kShift,
     VK_OEM_PERIOD, 0x34, false},
    {"QWERTZ: @ with AltGr", SDL_SCANCODE_Q, SDLK_q, "KeyQ", "@", kAltGr, 'Q', 0x10, false},

    {"a key Windows has no code for", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, "MediaPlayPause",
     "MediaPlayPause", kNone, 0, 0, false},
};

// Single keys for the tests that type a sequence.
inline const KeyCase kEscape{"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "Escape", "Escape",
                             kNone, VK_ESCAPE, 0x01, false};
// The extended key of the sequence: scan code 0x4D in bits 16 to 23, the flag in bit 24 and a
// repeat count of 1 make an lParam of 0x014D0001.
inline const KeyCase kRight{"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, "ArrowRight", "ArrowRight",
                            kNone, VK_RIGHT, 0x4D, true};
// For the press only. Alt already counts as held in its own key-down, hence kAlt, and the message
// expected for it has the context bit set.
inline const KeyCase kAltDown{"Alt", SDL_SCANCODE_LALT, SDLK_LALT, "AltLeft", "Alt", kAlt,
                              VK_MENU, 0x38, false};
// The same key as kAltDown, but with kNone, since Alt no longer counts as held when its release is
// reported. Releasing with kAltDown would describe an Alt that is still down.
inline const KeyCase kAltUp{"Alt", SDL_SCANCODE_LALT, SDLK_LALT, "AltLeft", "Alt", kNone, VK_MENU,
                            0x38, false};
// Meant to be typed between kAltDown and kAltUp, both down and up. Having been typed, it turns the
// Alt release that follows from WM_SYSKEYUP into WM_KEYUP.
inline const KeyCase kF4WithAlt{"F4", SDL_SCANCODE_F4, SDLK_F4, "F4", "F4", kAlt, VK_F4, 0x3E,
                                false};
// A system key with nothing held: it gives WM_SYSKEYDOWN, yet the context bit stays clear because
// Alt is up.
inline const KeyCase kF10{"F10", SDL_SCANCODE_F10, SDLK_F10, "F10", "F10", kNone, VK_F10, 0x44,
                          false};
// The page reports the character "@" while the virtual key stays 'Q'. Ctrl together with Alt keeps
// this an ordinary key, without the context bit.
inline const KeyCase kAltGrQ{"AltGr+Q", SDL_SCANCODE_Q, SDLK_q, "KeyQ", "@", kAltGr, 'Q', 0x10,
                             false};
// The virtualKey of 0 stands for no message at all, not for a message whose wParam is 0.
inline const KeyCase kMediaKey{"media", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, "MediaPlayPause",
                               "MediaPlayPause", kNone, 0, 0, false};

}  // namespace layertest
