// The thread's message queue: the page's events become the messages Windows
// would post for them, and wincore delivers them. Events arrive while the
// program waits in SwapBuffers (or GetMessageA) and are queued until it
// looks.
#include <emscripten.h>

#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"
#include "platform/web/host.h"
#include "platform/web/key_map.h"
#include "platform/web/page.h"

using namespace weblayer;

namespace {

KeyboardState g_keyboard;
// KeyboardEvent.code, written by page.js (at most 31 characters and a zero)
// before it calls flagdemo_key_event.
char g_keyCode[32];


}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* flagdemo_key_code_buffer() { return g_keyCode; }

// Returns 1 when the key became a message, so that the page keeps the
// browser from acting on it.
EMSCRIPTEN_KEEPALIVE int flagdemo_key_event(int down, int repeat, int character, int alt,
                                            int ctrl) {
  g_keyCode[sizeof g_keyCode - 1] = '\0';
  // Keys go to the window with the focus, as on Windows.
  HWND window = wincore::Focus();
  if (!window) return 0;
  KeyEvent event;
  event.code = g_keyCode;
  event.character = character > 0 && character < 128 ? static_cast<char>(character) : 0;
  event.down = down != 0;
  event.repeat = repeat != 0;
  event.alt = alt != 0;
  event.ctrl = ctrl != 0;
  KeyMessage message;
  if (!KeyMessageFromDom(event, &g_keyboard, &message)) return 0;
  wincore::Post(window, message.message, message.wParam, message.lParam);
  return 1;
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
