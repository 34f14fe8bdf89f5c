// ChangeDisplaySettingsA as the page's full screen: the canvas fills the
// screen, scaled with its aspect kept, as a 640 × 480 mode fills a monitor.
// A page may only go full screen on a user gesture, so the switch is
// recorded and made on the first click or key.
#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"
#include "platform/web/host.h"
#include "platform/web/page.h"

namespace {

bool g_changed = false;

// A canvas has 8 bits a channel; Windows counts the padding byte.
constexpr DWORD kCanvasDepth = 32;

}  // namespace

namespace weblayer {

void RestoreDesktopMode() {
  if (!g_changed) return;
  g_changed = false;
  page::LeaveFullscreen();
}

}  // namespace weblayer

extern "C" LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  if (!wincore::CheckDisplayChange(mode, flags)) {
    weblayer::RestoreDesktopMode();
    return DISP_CHANGE_SUCCESSFUL;
  }
  if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel != kCanvasDepth)
    return DISP_CHANGE_BADMODE;
  if (mode->dmPelsWidth == 0 || mode->dmPelsHeight == 0) return DISP_CHANGE_BADMODE;
  if (!weblayer::page::FullscreenAvailable()) return DISP_CHANGE_FAILED;
  g_changed = true;
  weblayer::page::RequestFullscreen();
  return DISP_CHANGE_SUCCESSFUL;
}
