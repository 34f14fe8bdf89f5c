#include "platform/wincore/key_messages.h"

#include "platform/wincore/keyboard.h"
#include "platform/wincore/teardown.h"
#include "platform/wincore/wincore.h"

namespace wincore {
namespace {

KeyboardState g_keyboard;

}  // namespace

void ForgetKeyboard() { g_keyboard = KeyboardState{}; }

bool OnKey(host::Surface* surface, const KeyEvent& key) {
  // Keys go to the window with the focus, as on Windows.
  HWND window = Focus();
  if (!window) window = WindowOf(surface);
  if (!window) return false;
  KeyStroke stroke;
  stroke.key = WindowsKeyFor(key);
  stroke.down = key.down;
  stroke.repeat = key.repeat;
  stroke.isAlt = IsAltKey(key.position);
  stroke.altHeld = key.alt;
  stroke.ctrlHeld = key.ctrl;
  KeyMessage message;
  if (!KeyMessageFor(stroke, &g_keyboard, &message)) return false;
  Post(window, message.message, message.wParam, message.lParam);
  return true;
}


bool KeyMessageFor(const KeyStroke& stroke, KeyboardState* state, KeyMessage* out) {
  const WindowsKey& key = stroke.key;
  if (key.virtualKey == 0) return false;
  const bool down = stroke.down;
  const bool alt = stroke.isAlt ? down : stroke.altHeld;

  bool system;
  if (stroke.isAlt) {
    if (down && !stroke.repeat) state->altAlone = true;
    system = !stroke.ctrlHeld && (down || state->altAlone);
    if (!down) state->altAlone = false;
  } else {
    if (down) state->altAlone = false;
    system = key.virtualKey == VK_F10 || (alt && !stroke.ctrlHeld);
  }

  // lParam: repeat count 1, scan code, extended flag, context code (Alt
  // held, system keys only), previous key state, transition state.
  uint32_t bits = 1u | (static_cast<uint32_t>(key.scanCode) << 16);
  if (key.extended) bits |= 1u << 24;
  if (system && alt) bits |= 1u << 29;
  if (!down || stroke.repeat) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;

  out->message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  out->wParam = key.virtualKey;
  // Zero-extended on 64-bit hosts, as Windows builds it from 32 bits.
  out->lParam = static_cast<LPARAM>(bits);
  return true;
}

}  // namespace wincore
