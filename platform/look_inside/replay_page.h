// What Look inside's records (look_inside.cpp) and its replay and links
// (replay_page.cpp) ask of each other. Internal to platform/look_inside.
#pragma once

#include "platform/look_inside/record.h"

namespace look_inside {

// The set-up's record and that of the frame on screen, for the replay;
// frame 0 while no frame is recorded.
struct HeldRecords {
  const FrameRecord* setUp;
  const FrameRecord* shown;
  int frame;
};
HeldRecords Held();

// At the SwapBuffers of frame n: on the way to a frame that a link names,
// the subset starts drawing again with the frame before it (the last that
// is neither drawn nor recorded).
void FrameEnding(int frameNumber);
// Whether the frames being drawn now are on the way to a linked frame, and
// so are neither drawn nor recorded.
bool GoingToFrame();

}  // namespace look_inside
