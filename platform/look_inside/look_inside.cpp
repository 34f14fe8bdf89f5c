// Look inside's records of a run, and what the panel's JavaScript reads of
// them. The set-up (everything from wglCreateContext until the window is
// shown, or until the first SwapBuffers of a window shown before it) is
// kept once, as GL keeps its state: a dozen calls. A frame is recorded only
// while the panel is open and wants that frame, and recording starts and
// stops at SwapBuffers, so a record always holds one whole frame's calls.
// Recording a frame costs about three times the program's own work on it,
// so a running panel asks only for the frames it reads (hold.js). The panel reads the
// frame on screen and the one before it, to tell what changed between
// them.
//
// The host knows nothing of it: the records are bounded by the program's
// own Win32 calls, which wincore reports to its observer (wincore's
// CallObserver, taken from the program's start), and filled with its GL
// calls, which the subset reports to the recorder while one is wanted.
#include <emscripten.h>

#include <string_view>

#include "platform/gl11/observer.h"
#include "platform/gl_unpack.h"
#include "platform/look_inside/record.h"
#include "platform/look_inside/replay_page.h"
#include "platform/web/frames.h"
#include "platform/win32.h"
#include "platform/wincore/call_trace.h"

namespace look_inside {
namespace {

struct Recorded {
  FrameRecord calls;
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
// The panel wants frames, and the next one; and the frame being written
// started at a frame boundary with both on.
bool g_wanted = false;
bool g_wantedNext = true;
bool g_writingWhole = false;
FrameRecorder g_recorder;
bool g_pixelFormatSet = false;
bool g_doubleBuffer = false;
int g_depthBits = 0, g_stencilBits = 0;

RecordView g_view;

// The GL subset reports to the recorder only while it writes something.
void WriteInto(FrameRecord* record) {
  g_recorder.WriteInto(record);
  gl11::SetObserver(record ? &g_recorder : nullptr);
}

void StartFrame() {
  g_writing->calls.Clear();
  g_writing->frame = 0;
  // Frames on the way to a frame that a link names are not drawn, and
  // there is nothing to show of them.
  g_writingWhole = g_wanted && g_wantedNext && !GoingToFrame();
  WriteInto(g_writingWhole ? &g_writing->calls : nullptr);
}

void ContextCreated() {
  g_setUp.calls.Clear();
  g_setUp.frame = 0;
  g_settingUp = true;
  WriteInto(&g_setUp.calls);
}

void WindowShown() {
  if (!g_settingUp) return;
  g_settingUp = false;
  StartFrame();
}

// At SwapBuffers, before the frame is presented: the frame's record, when
// there is one, becomes the frame on screen.
void FrameEnds(int frameNumber) {
  FrameEnding(frameNumber);
  if (g_settingUp) {
    // A frame drawn into a window shown before its context was made: the
    // set-up ends here, with that frame's calls in it.
    g_settingUp = false;
    StartFrame();
    return;
  }
  if (g_writingWhole) {
    g_writing->frame = frameNumber;
    Recorded* done = g_writing;
    g_writing = g_before;
    g_before = g_shown;
    g_shown = done;
  }
  StartFrame();
}

// The Win32 calls that bound the records. Called says which it was, for
// Returned.
class Boundaries final : public wincore::CallObserver {
 public:
  size_t Called(const char* function, std::initializer_list<intptr_t> args) override {
    const intptr_t* a = args.begin();
    const std::string_view name = function;
    if (name == "SwapBuffers") {
      FrameEnds(webhost::FramesPresented() + 1);
    } else if (name == "ShowWindow" && args.size() == 2 && a[1] != SW_HIDE) {
      WindowShown();
    } else if (name == "SetPixelFormat" && args.size() == 3) {
      descriptor_ = reinterpret_cast<const PIXELFORMATDESCRIPTOR*>(a[2]);
      return kSetPixelFormat;
    } else if (name == "wglCreateContext") {
      return kCreateContext;
    }
    return kOther;
  }

  void Returned(size_t call, intptr_t result) override {
    if (!result) return;
    if (call == kCreateContext) {
      ContextCreated();
    } else if (call == kSetPixelFormat && descriptor_) {
      // The program's own descriptor, still in its memory on the way out.
      g_pixelFormatSet = true;
      g_doubleBuffer = (descriptor_->dwFlags & PFD_DOUBLEBUFFER) != 0;
      g_depthBits = descriptor_->cDepthBits;
      g_stencilBits = descriptor_->cStencilBits;
    }
  }

 private:
  static constexpr size_t kOther = 0, kSetPixelFormat = 1, kCreateContext = 2;
  const PIXELFORMATDESCRIPTOR* descriptor_ = nullptr;
};

Boundaries g_boundaries;
// From the program's start, so that the set-up is kept for a panel opened
// later.
const bool g_watching = (wincore::SetCallObserver(&g_boundaries), true);

}  // namespace

HeldRecords Held() { return HeldRecords{&g_setUp.calls, &g_shown->calls, g_shown->frame}; }

}  // namespace look_inside

using namespace look_inside;

extern "C" {

// The panel opens (1) or closes (0). Opened, the frames from the next
// SwapBuffers on are recorded; closed, recording stops at once and what was
// kept of frames is dropped.
EMSCRIPTEN_KEEPALIVE void flagdemo_look_inside_record_frames(int on) {
  g_wanted = on != 0;
  g_wantedNext = true;
  if (g_wanted) return;
  g_writingWhole = false;
  if (!g_settingUp) WriteInto(nullptr);
  for (Recorded& r : g_frames) {
    r.calls.Clear();
    r.frame = 0;
  }
}

// Whether the frame that the program draws next is recorded (1, as it is
// until asked otherwise) or not (0), asked at a frame boundary: while the
// program waits in SwapBuffers for its next frame.
EMSCRIPTEN_KEEPALIVE void flagdemo_look_inside_record_next(int on) {
  g_wantedNext = on != 0;
  if (g_wanted && !g_settingUp) StartFrame();
}

// which: 0 the set-up, 1 the frame on screen, 2 the frame before it.
EMSCRIPTEN_KEEPALIVE const RecordView* flagdemo_look_inside_record(int which) {
  const Recorded& r = which == 0 ? g_setUp : which == 1 ? *g_shown : *g_before;
  g_view.frame = r.frame;
  g_view.calls = static_cast<int32_t>(r.calls.functions.size());
  g_view.functions = r.calls.functions.data();
  g_view.argCount = static_cast<int32_t>(r.calls.args.size());
  g_view.args = r.calls.args.data();
  g_view.quads = static_cast<int32_t>(r.calls.quads.size() / kQuadFloats);
  g_view.quadFloats = r.calls.quads.data();
  return &g_view;
}

// Description(): the layout of the records, the functions and the
// enumerants' names, as JSON.
EMSCRIPTEN_KEEPALIVE const char* flagdemo_look_inside_description() { return Description().c_str(); }

// The bytes GL reads of a width × height RGB image, as the subset uploads it.
EMSCRIPTEN_KEEPALIVE double flagdemo_look_inside_image_bytes(int width, int height) {
  return static_cast<double>(glunpack::RgbImageBytes(width, height));
}

// The pixel format the program set on its window, as it asked for it:
// double buffering, depth bits, stencil bits; -1 before it is set.
EMSCRIPTEN_KEEPALIVE int flagdemo_look_inside_pixel_format(int field) {
  if (!g_pixelFormatSet) return -1;
  if (field == 0) return g_doubleBuffer ? 1 : 0;
  if (field == 1) return g_depthBits;
  return g_stencilBits;
}

}  // extern "C"
