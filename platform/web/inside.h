// What the web host tells the "Look inside" recorder (inside.cpp) as the
// program goes: internal to platform/web.
#pragma once

#include <stdint.h>

#include "platform/gl11/frame_record.h"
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

// The set-up's record and the frame on screen's, for the replay; frame 0
// while no frame is recorded.
struct Records {
  const gl11::FrameRecord* setUp;
  const gl11::FrameRecord* shown;
  int frame;
};
Records HeldRecords();

// What the panel reads of a record (flagdemo_inside_record): pointers into
// the program's memory and their lengths, valid until the program runs
// again.
struct RecordView {
  int frame;  // the frame whose calls these are; 0 for the set-up, or none
  int calls;
  const uint8_t* functions;
  int argCount;
  const double* args;
  int quads;
  const float* quadFloats;
};

}  // namespace inside
}  // namespace webhost
