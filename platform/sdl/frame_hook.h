// A test's view of the frames the program presents. Only tests set it; the
// program never does.
#pragma once

namespace sdlhost {

// Called by SwapBuffers just before the swap, with the back buffer read by
// glReadPixels: width × height RGBA pixels, bottom row first (null with
// FramePixels::Skip). frameNumber counts swaps from 1. Returning true ends
// the run: the window gets WM_CLOSE, and the program's own teardown
// follows.
using FrameObserver = bool (*)(int frameNumber, int width, int height,
                               const unsigned char* rgbaBottomUp, void* context);

// Whether SwapBuffers reads the back buffer for the observer. Reading costs
// a tenth of a frame under llvmpipe, and the GL allocates for it; an
// observer that only counts frames passes null pixels with Skip.
enum class FramePixels { Read, Skip };

// Null switches it off.
void SetFrameObserver(FrameObserver observer, void* context,
                      FramePixels pixels = FramePixels::Read);

}  // namespace sdlhost
