// The page's keyboard events as the Windows key messages the same keystroke
// makes, through one table of the DOM's key codes.
#pragma once

#include "platform/win32.h"
#include "platform/wincore/key_messages.h"

namespace weblayer {

using wincore::KeyboardState;
using wincore::KeyMessage;
using wincore::WindowsKey;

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

// False for keys with no virtual-key code; the message otherwise, with
// Windows' system keys (wincore::KeyMessageFor).
bool KeyMessageFromDom(const KeyEvent& event, KeyboardState* state, KeyMessage* out);

}  // namespace weblayer
