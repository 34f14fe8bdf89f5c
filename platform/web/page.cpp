/*
 * Forwards the webhost::page calls to the script object FlagdemoPage, one glue function for each.
 * The EM_JS functions run to their end before C++ goes on, while the EM_ASYNC_JS ones suspend the
 * program until the awaited promise settles, which is when the browser can deliver events. Code
 * that calls MessageBox, NextFrame or WaitForEvent must therefore expect exported functions such
 * as flagdemo_key_event to run before the call returns. Strings cross as addresses in the
 * program's memory and are decoded before the page gets them.
 */
#include "platform/web/page.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(void, flagdemo_page_set_title, (const char* title), { FlagdemoPage.setTitle(UTF8ToString(title)); });
EM_JS(void, flagdemo_page_set_canvas, (int width, int height, int visible), {
  FlagdemoPage.setCanvas(width, height, visible);
});
EM_JS(void, flagdemo_page_focus_canvas, (), { FlagdemoPage.focusCanvas(); });
// The glue can only hand back a number, so the script's answer is made 1 or 0 and
// FullscreenAvailable turns it back into a bool.
EM_JS(int, flagdemo_page_fullscreen_available, (), { return FlagdemoPage.fullscreenAvailable() ? 1 : 0; });
EM_JS(void, flagdemo_page_request_fullscreen, (), { FlagdemoPage.requestFullscreen(); });
EM_JS(void, flagdemo_page_leave_fullscreen, (), { FlagdemoPage.leaveFullscreen(); });
EM_ASYNC_JS(void, flagdemo_page_message_box, (const char* caption, const char* text), {
  await FlagdemoPage.messageBox(UTF8ToString(caption), UTF8ToString(text));
});
EM_ASYNC_JS(void, flagdemo_page_next_frame, (int frame), { await FlagdemoPage.nextFrame(frame); });
EM_ASYNC_JS(void, flagdemo_page_wait_for_event, (), { await FlagdemoPage.waitForEvent(); });
EM_JS(int, flagdemo_page_create_gl_context, (), { return FlagdemoPage.createGlContext() ? 1 : 0; });
EM_JS(void, flagdemo_page_destroy_gl_context, (), { FlagdemoPage.destroyGlContext(); });
EM_JS(void, flagdemo_page_end, (), { FlagdemoPage.end(); });
// The promise is never kept: the program waits here for good, and the page
// lets go of the instance.
EM_ASYNC_JS(void, flagdemo_page_end_process, (int exitCode), {
  FlagdemoPage.exit(exitCode);
  await new Promise(function() {});
});
// clang-format on

namespace webhost {
namespace page {

void SetTitle(const char* title) { flagdemo_page_set_title(title); }
void SetCanvas(int width, int height, bool visible) { flagdemo_page_set_canvas(width, height, visible); }
void FocusCanvas() { flagdemo_page_focus_canvas(); }
bool FullscreenAvailable() { return flagdemo_page_fullscreen_available() != 0; }
void RequestFullscreen() { flagdemo_page_request_fullscreen(); }
void LeaveFullscreen() { flagdemo_page_leave_fullscreen(); }
void MessageBox(const char* caption, const char* text) { flagdemo_page_message_box(caption, text); }
void NextFrame(int frame) { flagdemo_page_next_frame(frame); }
void WaitForEvent() { flagdemo_page_wait_for_event(); }
bool CreateGlContext() { return flagdemo_page_create_gl_context() != 0; }
void DestroyGlContext() { flagdemo_page_destroy_gl_context(); }
void End() { flagdemo_page_end(); }

void EndProcess(int exitCode) {
  flagdemo_page_end_process(exitCode);
  // Not reached while the promise stays pending; abort keeps the [[noreturn]] promise on every
  // path the compiler sees.
  std::abort();
}

}  // namespace page
}  // namespace webhost
