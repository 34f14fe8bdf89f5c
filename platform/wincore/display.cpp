// ChangeDisplaySettingsA as a temporary switch on the host, with Windows'
// promise for it: the desktop mode comes back however the process ends.
#include "platform/wincore/call_trace.h"
#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/teardown.h"
#include "platform/wincore/wincore.h"

namespace wincore {
namespace {

// active is true from a successful switch until the desktop mode is back; the counters only grow
// here.
DisplayModeLog g_log;

}  // namespace

const DisplayModeLog& DisplayModes() { return g_log; }

// Does nothing unless a switch is in force, so a repeated call neither reaches the host nor counts
// twice.
void RestoreDesktopMode() {
  if (!g_log.active) return;
  host::RestoreDisplay();
  g_log.active = false;
  ++g_log.undone;
}

}  // namespace wincore

using namespace wincore;

extern "C" LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  return Traced("ChangeDisplaySettingsA", {Arg(mode), Arg(flags)}, [&]() -> LONG {
    // A false result means a request to go back to the desktop mode, which succeeds even when
    // nothing was switched.
    if (!CheckDisplayChange(mode, flags)) {
      RestoreDesktopMode();
      return DISP_CHANGE_SUCCESSFUL;
    }
    ++g_log.asked;
    const Window* first = Find(FirstWindow());
    if (host::kLimits.displayNeedsSurface && !first)
      Unsupported("ChangeDisplaySettingsA", "display change with no window");
    // Without DM_BITSPERPEL, 640 × 480 goes out with depth 0, whatever dmBitsPerPel holds.
    const host::DisplayMode wanted{
        static_cast<int>(mode->dmPelsWidth), static_cast<int>(mode->dmPelsHeight),
        (mode->dmFields & DM_BITSPERPEL) ? static_cast<int>(mode->dmBitsPerPel) : 0};
    const LONG result = host::SwitchDisplay(first ? first->surface : nullptr, wanted);
    // A failed switch leaves active alone, so an earlier one can still be undone.
    if (result == DISP_CHANGE_SUCCESSFUL) {
      ++g_log.made;
      g_log.active = true;
      TeardownAtExit();
    }
    return result;
  });
}
