// A test's view of the frames the program presents. Only tests set it; the
// program never does.
#pragma once

namespace sdllayer {

// Called by SwapBuffers just before the swap, with the back buffer read by
// glReadPixels: width × height RGBA pixels, bottom row first. frameNumber
// counts swaps from 1. Returning true ends the run: the window gets
// WM_CLOSE, and the program's own teardown follows.
using FrameObserver = bool (*)(int frameNumber, int width, int height,
                               const unsigned char* rgbaBottomUp, void* context);

// Null switches it off.
void SetFrameObserver(FrameObserver observer, void* context);

}  // namespace sdllayer
