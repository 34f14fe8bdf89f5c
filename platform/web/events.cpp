// The page's events: keys come from page.js as they happen, while the
// program waits in SwapBuffers or GetMessageA, and go to wincore at once;
// there is nothing to pump. Which keys come is page.js's key policy (route):
// none while the program's message box has them, as a modal box has them
// on Windows.
#include <emscripten.h>

#include "platform/web/dom_keys.h"
#include "platform/web/page.h"
#include "platform/web/web_host.h"

namespace {

// KeyboardEvent.code and .key, UTF-8, each at most 31 bytes and a zero,
// written by page.js before it calls flagdemo_key_event.
char g_keyText[2][32];

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* flagdemo_key_buffers() { return &g_keyText[0][0]; }

// Returns 1 when the key became a message, so that the page keeps the
// browser from acting on it.
EMSCRIPTEN_KEEPALIVE int flagdemo_key_event(int down, int repeat, int shift, int ctrl, int alt,
                                            int numLock) {
  g_keyText[0][31] = g_keyText[1][31] = '\0';
  webhost::DomKeyEvent event;
  event.code = g_keyText[0];
  event.key = g_keyText[1];
  event.down = down != 0;
  event.repeat = repeat != 0;
  event.shift = shift != 0;
  event.ctrl = ctrl != 0;
  event.alt = alt != 0;
  event.numLock = numLock != 0;
  return wincore::OnKey(nullptr, webhost::KeyEventFromDom(event)) ? 1 : 0;
}

// The page asks for the window to be closed, as a window manager's close
// button does: WM_CLOSE is posted, and the program decides.
EMSCRIPTEN_KEEPALIVE void flagdemo_close_window() { wincore::OnClose(webhost::TheSurface()); }

}  // extern "C"

namespace host {

void PumpEvents() {}

// The page's wait ends at the next event, or after a short while.
bool WaitForEvents() {
  webhost::page::WaitForEvent();
  return true;
}

}  // namespace host
