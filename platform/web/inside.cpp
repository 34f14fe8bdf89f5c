// The host's side of the page's "Look inside" panel: which GL calls are
// recorded, and when. The set-up (everything from wglCreateContext until the
// window is shown, or until the first SwapBuffers of a window shown before
// it) is kept once, as GL keeps its state: a dozen calls. A
// frame is recorded only while the panel is open, and recording starts and
// stops at SwapBuffers, so a record always holds one whole frame's calls.
// The panel reads the frame on screen and the one before it, to tell what
// changed between them.
#include "platform/web/inside.h"

#include <emscripten.h>

#include "platform/gl11/frame_record.h"
#include "platform/look_inside/replay_page.h"

namespace {

struct Recorded {
  gl11::FrameRecord calls;
  int frame = 0;  // the frame number whose calls these are; 0: none
};

// The frames rotate: the one being written, the one on screen, the one
// before it.
Recorded g_frames[3];
Recorded* g_writing = &g_frames[0];
Recorded* g_shown = &g_frames[1];
Recorded* g_before = &g_frames[2];
Recorded g_setUp;
bool g_settingUp = false;
// The panel wants frames; and the frame being written started at a frame
// boundary with it on.
bool g_wanted = false;
bool g_writingWhole = false;
int g_framesPresented = 0;
host::PixelFormat g_pixelFormat{};
bool g_pixelFormatSet = false;

webhost::inside::RecordView g_view;

void StartFrame() {
  g_writing->calls.Clear();
  g_writing->frame = 0;
  // Frames on the way to a frame that a link names are not drawn, and
  // there is nothing to show of them.
  g_writingWhole = g_wanted && !look_inside::GoingToFrame();
  gl11::RecordInto(g_writingWhole ? &g_writing->calls : nullptr);
}

}  // namespace

namespace webhost {
namespace inside {

void PixelFormatSet(const host::PixelFormat& format) {
  g_pixelFormat = format;
  g_pixelFormatSet = true;
}

void ContextCreated() {
  g_setUp.calls.Clear();
  g_setUp.frame = 0;
  g_settingUp = true;
  gl11::RecordInto(&g_setUp.calls);
}

void WindowShown() {
  if (!g_settingUp) return;
  g_settingUp = false;
  StartFrame();
}

Records HeldRecords() { return Records{&g_setUp.calls, &g_shown->calls, g_shown->frame}; }

bool FramePresented(int frameNumber) {
  g_framesPresented = frameNumber;
  if (g_settingUp) {
    // A frame drawn into a window shown before its context was made: the
    // set-up ends here, with that frame's calls in it.
    g_settingUp = false;
    StartFrame();
    return false;
  }
  const bool recorded = g_writingWhole;
  if (recorded) {
    g_writing->frame = frameNumber;
    Recorded* done = g_writing;
    g_writing = g_before;
    g_before = g_shown;
    g_shown = done;
  }
  StartFrame();
  return recorded;
}

}  // namespace inside
}  // namespace webhost

extern "C" {

// The panel opens (1) or closes (0). Opened, the frames from the next
// SwapBuffers on are recorded; closed, recording stops at once and what was
// kept of frames is dropped.
EMSCRIPTEN_KEEPALIVE void flagdemo_inside_record_frames(int on) {
  g_wanted = on != 0;
  if (g_wanted) return;
  g_writingWhole = false;
  if (!g_settingUp) gl11::RecordInto(nullptr);
  for (Recorded& r : g_frames) {
    r.calls.Clear();
    r.frame = 0;
  }
}

// which: 0 the set-up, 1 the frame on screen, 2 the frame before it.
EMSCRIPTEN_KEEPALIVE const webhost::inside::RecordView* flagdemo_inside_record(int which) {
  const Recorded& r = which == 0 ? g_setUp : which == 1 ? *g_shown : *g_before;
  g_view.frame = r.frame;
  g_view.calls = static_cast<int>(r.calls.functions.size());
  g_view.functions = r.calls.functions.data();
  g_view.argCount = static_cast<int>(r.calls.args.size());
  g_view.args = r.calls.args.data();
  g_view.quads = static_cast<int>(r.calls.quads.size() / gl11::kQuadFloats);
  g_view.quadFloats = r.calls.quads.data();
  return &g_view;
}

EMSCRIPTEN_KEEPALIVE const char* flagdemo_inside_functions() { return gl11::FunctionDeclarations(); }

EMSCRIPTEN_KEEPALIVE int flagdemo_inside_quad_floats() { return gl11::kQuadFloats; }

EMSCRIPTEN_KEEPALIVE int flagdemo_inside_frames_presented() { return g_framesPresented; }

// The pixel format the program set on its window, as the host was asked
// for it: double buffering, depth bits, stencil bits; -1 before it is set.
EMSCRIPTEN_KEEPALIVE int flagdemo_inside_pixel_format(int field) {
  if (!g_pixelFormatSet) return -1;
  if (field == 0) return g_pixelFormat.doubleBuffer ? 1 : 0;
  if (field == 1) return g_pixelFormat.depthBits;
  return g_pixelFormat.stencilBits;
}

}  // extern "C"
