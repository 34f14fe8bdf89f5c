#include "platform/wincore/key_messages.h"

namespace wincore {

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
