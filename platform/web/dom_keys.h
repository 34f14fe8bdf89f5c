// A page's keyboard event as the web host reports it to wincore. Plain
// C++, with nothing of the page: it is tested natively.
#pragma once

#include "platform/wincore/host.h"

namespace webhost {

struct DomKeyEvent {
  const char* code = "";  // KeyboardEvent.code: where the key is ("KeyQ", "Numpad1")
  const char* key = "";   // KeyboardEvent.key, UTF-8: what it typed ("a", "End", "Dead")
  bool down = false;
  bool repeat = false;
  bool shift = false;     // shiftKey, ctrlKey, altKey
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;   // getModifierState('NumLock')
};

wincore::KeyEvent KeyEventFromDom(const DomKeyEvent& event);

}  // namespace webhost
