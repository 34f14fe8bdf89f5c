// The thread's message queue: the page's events become the messages Windows
// would post for them, and wincore delivers them. Events arrive while the
// program waits in SwapBuffers (or GetMessageA) and are queued until it
// looks.
#include <emscripten.h>

#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"
#include "platform/web/host.h"
#include "platform/web/dom_keys.h"
#include "platform/web/page.h"

using namespace weblayer;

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

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags) {
  wincore::CheckMessageFilter("PeekMessageA", window, filterMin, filterMax);
  if (removeFlags != PM_NOREMOVE && removeFlags != PM_REMOVE)
    wincore::Unsupported("PeekMessageA", "remove flags");
  return wincore::Peek(msg, removeFlags == PM_REMOVE) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  wincore::CheckMessageFilter("GetMessageA", window, filterMin, filterMax);
  while (!wincore::Peek(msg, true)) page::WaitForEvent();
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = wincore::DefWindowProc(window, message, wParam, lParam);
  // The default WM_CLOSE destroys the window; the canvas is let go with it.
  if (message == WM_CLOSE) SweepDestroyedWindow();
  return result;
}

}  // extern "C"
