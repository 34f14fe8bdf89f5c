// The page's keyboard events as the Windows key messages the same keystroke
// makes, through one table of the DOM's key codes.
#pragma once

#include "platform/win32.h"

namespace weblayer {

struct WindowsKey {
  UINT virtualKey = 0;  // 0: the key has no virtual-key code
  BYTE scanCode = 0;    // set 1, as in lParam bits 16-23
  bool extended = false;
};

// code: KeyboardEvent.code, the key's position ("KeyQ", "Escape").
// character: KeyboardEvent.key when it is one ASCII character, else 0; the
// layout decides letters and digits by it, as a Windows keyboard layout
// does. Keys the table does not know give virtualKey 0.
WindowsKey WindowsKeyFromDom(const char* code, char character);

struct KeyEvent {
  const char* code = "";
  char character = 0;
  bool down = false;
  bool repeat = false;
  bool alt = false;   // altKey
  bool ctrl = false;  // ctrlKey
};

struct KeyMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// What Windows remembers between key messages to tell WM_KEYUP from
// WM_SYSKEYUP when Alt goes up.
struct KeyboardState {
  bool altAlone = false;
};

// False for keys with no virtual-key code. Keys pressed with Alt (and
// without Ctrl), F10 and Alt itself are system keys, as on Windows.
bool KeyMessageFromDom(const KeyEvent& event, KeyboardState* state, KeyMessage* out);

}  // namespace weblayer
