// SDL keyboard events as the Windows key messages the same keystroke makes.
#pragma once

#include <SDL.h>

#include "platform/win32.h"
#include "platform/wincore/key_messages.h"

namespace sdllayer {

using wincore::KeyboardState;
using wincore::KeyMessage;
using wincore::WindowsKey;

// Letters, digits and punctuation follow the layout (the keycode), as the
// virtual-key codes of a Windows keyboard layout do; every other key follows
// its position (the scancode). Keypad keys without Num Lock are the
// navigation keys, as on Windows.
WindowsKey WindowsKeyFromSdl(const SDL_Keysym& key);

// False for keys with no virtual-key code. Keys pressed with Alt (and
// without Ctrl, which makes it AltGr), F10 and Alt itself are system keys;
// Alt released after another key was pressed with it is a plain WM_KEYUP.
bool KeyMessageFromSdl(const SDL_KeyboardEvent& event, KeyboardState* state,
                       KeyMessage* out);

}  // namespace sdllayer
