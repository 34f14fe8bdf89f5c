// The X display's actual mode, read through XRandR, so that a test can see
// the program's switch happen and be undone rather than trust the layer.
#pragma once

namespace frames {

struct ScreenMode {
  int width = 0;
  int height = 0;
};

// The mode of the first active CRTC. False when XRandR cannot say.
bool CurrentScreenMode(ScreenMode* mode);

// Xvfb starts with one mode, so a switch to 640 × 480 would fail and leave
// nothing to restore. This adds a 640 × 480 mode to the first output when it
// has none; meant for a private Xvfb only. False when XRandR refuses.
bool AddVgaMode();

}  // namespace frames
