/*
 * Replaces the browser page under the web host: the functions in webhost::page write to one shared
 * Page or run its hooks, and tests set it up and read it through testpage::page().
 */
#include "webhost/test_page.h"

#include <cstdlib>

#include "platform/web/page.h"

namespace testpage {

Page& page() {
  static Page p;
  return p;
}

// A fresh Page drops the hooks as well, so lambdas holding references to an earlier test's locals
// are gone.
void Reset() { page() = Page{}; }

}  // namespace testpage

namespace webhost {
namespace page {

using testpage::page;

void SetTitle(const char* title) { page().title = title; }
void SetCanvas(int width, int height, bool visible) {
  page().canvasWidth = width;
  page().canvasHeight = height;
  page().canvasVisible = visible;
  ++page().canvasSets;
}
void FocusCanvas() {}
bool FullscreenAvailable() { return page().fullscreenAvailable; }
void RequestFullscreen() { ++page().fullscreenRequests; }
void LeaveFullscreen() { ++page().fullscreenLeaves; }
void MessageBox(const char*, const char*) {
  if (page().inMessageBox) page().inMessageBox();
}
void NextFrame(int) {
  if (page().inNextFrame) page().inNextFrame();
}
void WaitForEvent() {
  if (page().inWaitForEvent) page().inWaitForEvent();
}
bool CreateGlContext() { return true; }
void DestroyGlContext() {}
void End() {}
void EndProcess(int exitCode) { std::exit(exitCode); }

}  // namespace page
}  // namespace webhost
