// The display switch as the page's full screen: the canvas fills the
// screen, scaled with its aspect kept, as a 640 × 480 mode fills a monitor,
// so every size is a mode the page can show. A page may only go full screen
// on a user gesture, so the switch is asked for here and made on the first
// click or key: DISP_CHANGE_SUCCESSFUL says that it is under way, not that
// the page is full screen yet. The program cannot wait for a gesture inside
// ChangeDisplaySettingsA, and failing instead would leave a request that
// the teardown's restore never withdraws. A browser that does not let the
// page go full screen at all gets DISP_CHANGE_FAILED at once.
#include "platform/web/page.h"
#include "platform/web/web_host.h"

namespace host {

namespace {

// A canvas has 8 bits a channel; Windows counts the padding byte.
constexpr int kCanvasDepth = 32;

}  // namespace

LONG SwitchDisplay(Surface*, const DisplayMode& mode) {
  if (mode.bitsPerPixel != 0 && mode.bitsPerPixel != kCanvasDepth) return DISP_CHANGE_BADMODE;
  if (mode.width <= 0 || mode.height <= 0) return DISP_CHANGE_BADMODE;
  if (!webhost::page::FullscreenAvailable()) return DISP_CHANGE_FAILED;
  webhost::page::RequestFullscreen();
  return DISP_CHANGE_SUCCESSFUL;
}

// The page leaves full screen, or drops the request still waiting.
void RestoreDisplay() { webhost::page::LeaveFullscreen(); }

}  // namespace host
