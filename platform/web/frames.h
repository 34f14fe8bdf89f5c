// The page's frames, counted once, by the host's Present: every number
// that names a frame (the page's events, Look inside's records and its
// panel) is this count's.
#pragma once

namespace webhost {

// The frames presented since the program started; SwapBuffers presents the
// next, FramesPresented() + 1.
int FramesPresented();

}  // namespace webhost
