// SDL keyboard events as the Windows key messages the same keystroke makes.
#pragma once

#include <SDL.h>

#include "platform/win32.h"

namespace sdllayer {

struct WindowsKey {
  UINT virtualKey = 0;  // 0: the key has no virtual-key code
  BYTE scanCode = 0;    // set 1, as in lParam bits 16-23
  bool extended = false;
};

// Letters, digits and punctuation follow the layout (the keycode), as the
// virtual-key codes of a Windows keyboard layout do; every other key follows
// its position (the scancode). Keypad keys without Num Lock are the
// navigation keys, as on Windows.
WindowsKey WindowsKeyFromSdl(const SDL_Keysym& key);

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

// False for keys with no virtual-key code. Keys pressed with Alt (and
// without Ctrl, which makes it AltGr), F10 and Alt itself are system keys;
// Alt released after another key was pressed with it is a plain WM_KEYUP.
bool KeyMessageFromSdl(const SDL_KeyboardEvent& event, KeyboardState* state,
                       KeyMessage* out);

}  // namespace sdllayer
