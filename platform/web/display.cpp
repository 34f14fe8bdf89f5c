// The display switch as the page's full screen: the canvas fills the
// screen, scaled with its aspect kept, as a 640 × 480 mode fills a monitor.
// A page may only go full screen on a user gesture, so the switch is asked
// for here and made on the first click or key.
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
