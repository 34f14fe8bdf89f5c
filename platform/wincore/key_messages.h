// The Windows key messages a keystroke makes, whatever the host calls the
// key: which message, and the bits of its lParam. A host reports its key
// events through OnKey (host.h); the table of PC keys (keyboard.h) names
// the key, and the message is made here.
#pragma once

#include "platform/win32.h"

namespace wincore {

// Codes the program itself never names, so platform/win32.h leaves them out.
constexpr UINT kVkClear = 0x0C;
constexpr UINT kVkLWin = 0x5B;
constexpr UINT kVkRWin = 0x5C;
constexpr UINT kVkApps = 0x5D;
constexpr UINT kVkSeparator = 0x6C;
constexpr UINT kVkOem102 = 0xE2;

struct WindowsKey {
  UINT virtualKey = 0;  // 0: the key has no virtual-key code
  BYTE scanCode = 0;    // set 1, as in lParam bits 16-23
  bool extended = false;
};

// What Windows remembers between key messages to tell WM_KEYUP from
// WM_SYSKEYUP when Alt goes up.
struct KeyboardState {
  bool altAlone = false;  // Alt is down and no other key went down since
};

struct KeyMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

struct KeyStroke {
  WindowsKey key;
  bool down = false;
  bool repeat = false;
  bool isAlt = false;    // the key is Alt itself
  bool altHeld = false;  // Alt is held (for Alt itself: before this event)
  bool ctrlHeld = false;
};

// False for keys with no virtual-key code. Keys pressed with Alt (and
// without Ctrl, which makes it AltGr), F10 and Alt itself are system keys;
// Alt released after another key was pressed with it is a plain WM_KEYUP.
bool KeyMessageFor(const KeyStroke& stroke, KeyboardState* state, KeyMessage* out);

}  // namespace wincore
