// The canvas's WebGL 2 context under the GL 1.1 subset, and presenting:
// Present is where the program's own loop gives the browser its turn; the
// frame is shown and the page's events arrive meanwhile.
#include "platform/gl11/subset.h"
#include "platform/look_inside/replay_page.h"
#include "platform/web/inside.h"
#include "platform/web/page.h"
#include "platform/web/web_host.h"

namespace {

int g_frameNumber = 0;
// Frames whose GL calls the page asked for, as text; the calls of set-up
// come first.
int g_recordFrames = -1;

void StartRecordingIfAsked() {
  if (g_recordFrames >= 0) return;
  g_recordFrames = webhost::page::GlRecordFrames();
  if (g_recordFrames > 0) gl11::SetRecording(true);
}

void EndRecordingAfter(int frameNumber) {
  if (g_recordFrames <= 0 || frameNumber != g_recordFrames) return;
  gl11::SetRecording(false);
  webhost::page::DeliverGlTranscript(gl11::Transcript().c_str());
}

}  // namespace

namespace host {

using namespace webhost;

// The canvas is double-buffered with a depth buffer of at least 16 bits,
// whatever is asked: Windows too treats the sizes as wishes.
bool ChoosePixelFormat(Surface*, const PixelFormat&) { return true; }
bool SetPixelFormat(Surface*, const PixelFormat& format) {
  inside::PixelFormatSet(format);
  return true;
}

Context* CreateContext(Surface* surface) {
  if (!page::CreateGlContext()) return nullptr;
  gl11::ResetContext(surface->width, surface->height);
  inside::ContextCreated();
  StartRecordingIfAsked();
  return new Context{surface};
}

bool MakeCurrent(Surface*, Context* context) {
  gl11::SetCurrent(context != nullptr);
  return true;
}

void DeleteContext(Context* context) {
  page::DestroyGlContext();
  delete context;
}

bool Present(Surface*) {
  const int frame = ++g_frameNumber;
  EndRecordingAfter(frame);
  const bool withoutTurn = look_inside::PresentWithoutTurn(frame);
  const bool recorded = inside::FramePresented(frame);
  if (!withoutTurn) page::NextFrame(recorded);
  return true;
}

}  // namespace host
