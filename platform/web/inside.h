// What the web host tells the "Look inside" recorder (inside.cpp) as the
// program goes: internal to platform/web.
#pragma once

#include "platform/wincore/host.h"

namespace webhost {
namespace inside {

void PixelFormatSet(const host::PixelFormat& format);
// The set-up's calls are recorded from a new context until its window is
// shown.
void ContextCreated();
void WindowShown();
// At SwapBuffers: the frame's record, when there is one, becomes the frame
// on screen. Returns whether the frame was recorded.
bool FramePresented(int frameNumber);

}  // namespace inside
}  // namespace webhost
