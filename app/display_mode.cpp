#include "app/display_mode.h"

#include <string.h>

#include "platform/win32.h"

namespace {

// The record up to and including dmDisplayFrequency, the size every
// Windows version accepts, rather than the full current declaration.
constexpr WORD kDevModeSize = 124;

}  // namespace

int32_t SetFullscreenMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
  DEVMODEA mode;
  memset(&mode, 0, sizeof mode);
  mode.dmSize = kDevModeSize;
  mode.dmPelsWidth = static_cast<DWORD>(width);
  mode.dmPelsHeight = static_cast<DWORD>(height);
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  if (bitsPerPixel != 0) {
    mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
    mode.dmFields |= DM_BITSPERPEL;
  }
  return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL ? -1 : 0;
}

void RestoreDisplayMode() { ChangeDisplaySettingsA(nullptr, 0); }
