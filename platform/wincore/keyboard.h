// The keys of a PC keyboard as Windows names them: each position's
// virtual key, scan code and extended flag, and the rules by which the
// layout, Num Lock and Shift change the virtual key. Hosts say where a key
// is (its USB HID usage) and what it types; the rest is here, once.
#pragma once

#include "platform/wincore/host.h"
#include "platform/wincore/key_messages.h"

namespace wincore {

constexpr UINT kVkOem8 = 0xDF;

// Every key position has its virtual key from a US layout, with three
// kinds of exception, as in Windows' own layouts:
// - letters and punctuation follow the layout: a letter the key types
//   names it ('A' for the key in Q's place on AZERTY); '+', ',', '-' and
//   '.' name VK_OEM_PLUS, _COMMA, _MINUS and _PERIOD on every layout; the
//   other punctuation keys take the VK_OEM_* of the French (kbdfr) or
//   German (kbdgr) layout where what they type shows that layout, and the
//   US one otherwise. Digits keep '0' to '9' whatever they type.
// - the keypad's digits and decimal sign are VK_NUMPAD0 to 9 and
//   VK_DECIMAL with Num Lock on, and the navigation keys printed on them
//   (VK_END for 1, VK_CLEAR for 5) with Num Lock off or Shift held.
// - left and right modifiers share VK_SHIFT, VK_CONTROL and VK_MENU; the
//   scan code (Shift) or the extended flag (Ctrl, Alt) tells them apart.
// virtualKey 0: the position is not a key Windows has a code for.
WindowsKey WindowsKeyFor(const KeyEvent& key);

// The left or the right Alt key.
bool IsAltKey(unsigned position);

}  // namespace wincore
