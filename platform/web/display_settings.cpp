// ChangeDisplaySettingsA as the page's full screen: the canvas fills the
// screen, scaled with its aspect kept, as a 640 × 480 mode fills a monitor.
// A page may only go full screen on a user gesture, so the switch is
// recorded and made on the first click or key.
#include "platform/wincore/wincore.h"
#include "platform/web/host.h"
#include "platform/web/page.h"

namespace {

bool g_changed = false;

constexpr DWORD kSizeFields = DM_PELSWIDTH | DM_PELSHEIGHT;
constexpr DWORD kKnownFields = kSizeFields | DM_BITSPERPEL;
// The record up to dmDisplayFrequency, the smallest that holds every field
// read here.
constexpr WORD kSmallestRecord = 124;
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
  if (!mode) {
    if (flags) wincore::Unsupported("ChangeDisplaySettingsA", "flags without a record");
    weblayer::RestoreDesktopMode();
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (flags != CDS_FULLSCREEN)
    wincore::Unsupported("ChangeDisplaySettingsA", "a change other than CDS_FULLSCREEN");
  if (mode->dmSize < kSmallestRecord) wincore::Unsupported("ChangeDisplaySettingsA", "record size");
  if ((mode->dmFields & ~kKnownFields) || (mode->dmFields & kSizeFields) != kSizeFields)
    wincore::Unsupported("ChangeDisplaySettingsA", "fields other than width, height and depth");
  if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel != kCanvasDepth)
    return DISP_CHANGE_BADMODE;
  if (mode->dmPelsWidth == 0 || mode->dmPelsHeight == 0) return DISP_CHANGE_BADMODE;
  if (!weblayer::page::FullscreenAvailable()) return DISP_CHANGE_FAILED;
  g_changed = true;
  weblayer::page::RequestFullscreen();
  return DISP_CHANGE_SUCCESSFUL;
}
