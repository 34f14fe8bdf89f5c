// The thread's message queue over the host's events: the host reports what
// arrived, wincore posts what Windows would post for it, and the program
// takes it with PeekMessageA or GetMessageA.
#include "platform/wincore/call_trace.h"
#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"

namespace wincore {

// Only posts the request, so the window stays until the program dispatches WM_CLOSE and its
// procedure decides. A surface without a window is ignored.
void OnClose(host::Surface* surface) {
  if (HWND window = WindowOf(surface)) Post(window, WM_CLOSE, 0, 0);
}

void OnQuit() {
  if (HWND window = FirstWindow()) Post(window, WM_CLOSE, 0, 0);
}

// Drops reports that change nothing, so the procedure gets no repeated WM_SIZE: 800 by 600
// reported twice resizes once. While minimized the size is not compared, and coming back from
// minimized counts as a change even at the old size. Resize sends WM_SIZE at once instead of
// queueing it.
void OnResize(host::Surface* surface, int width, int height, bool minimized) {
  HWND window = WindowOf(surface);
  const Window* w = Find(window);
  if (!w) return;
  const bool same = minimized ? w->minimized
                              : !w->minimized && w->width == width && w->height == height;
  if (!same) Resize(window, width, height, minimized);
}

}  // namespace wincore

using namespace wincore;

extern "C" {

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags) {
  return Traced("PeekMessageA",
                {Arg(msg), Arg(window), Arg(filterMin), Arg(filterMax), Arg(removeFlags)},
                [&]() -> BOOL {
    CheckMessageFilter("PeekMessageA", window, filterMin, filterMax);
    if (removeFlags != PM_NOREMOVE && removeFlags != PM_REMOVE)
      Unsupported("PeekMessageA", "remove flags");
    host::PumpEvents();
    return Peek(msg, removeFlags == PM_REMOVE) ? TRUE : FALSE;
  });
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  return Traced("GetMessageA", {Arg(msg), Arg(window), Arg(filterMin), Arg(filterMax)},
                [&]() -> BOOL {
    CheckMessageFilter("GetMessageA", window, filterMin, filterMax);
    host::PumpEvents();
    // Goes back to Peek without pumping again, so WaitForEvents itself has to report what woke it.
    // When it cannot wait, the process ends here instead of spinning.
    while (!Peek(msg, true))
      if (!host::WaitForEvents())
        Unsupported("GetMessageA", "wait with no window system to wake it");
    return msg->message == WM_QUIT ? FALSE : TRUE;
  });
}

}  // extern "C"
