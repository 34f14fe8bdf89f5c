// Pixel formats, the WGL context and buffer swaps over the canvas's WebGL 2
// context. SwapBuffers is where the program's own loop gives the browser its
// turn: the frame is presented and the page's events are queued meanwhile.
#include <string>

#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/wincore.h"
#include "platform/gl11/subset.h"
#include "platform/web/host.h"
#include "platform/web/page.h"

using namespace weblayer;

namespace {

// The one pixel format index the layer hands out.
constexpr int kFormatIndex = 1;

// The canvas has one WebGL context, so the layer has one rendering context.
int g_context;
bool g_contextLive = false;
HostWindow* g_contextHost = nullptr;

int g_frameNumber = 0;
// Frames whose GL calls a test asked for; the calls of set-up come first.
int g_recordFrames = -1;

HGLRC ContextHandle() { return reinterpret_cast<HGLRC>(&g_context); }

void StartRecordingIfAsked() {
  if (g_recordFrames >= 0) return;
  g_recordFrames = page::GlRecordFrames();
  if (g_recordFrames > 0) gl11::SetRecording(true);
}

void EndRecordingAfter(int frameNumber) {
  if (g_recordFrames <= 0 || frameNumber != g_recordFrames) return;
  gl11::SetRecording(false);
  page::DeliverGlTranscript(gl11::Transcript().c_str());
}

}  // namespace

namespace weblayer {

void DeleteAllContexts() {
  if (!g_contextLive) return;
  gl11::SetCurrent(false);
  page::DestroyGlContext();
  g_contextLive = false;
  g_contextHost = nullptr;
}

}  // namespace weblayer

extern "C" {

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
  HostWindow* host = HostForDc(dc);
  if (!host || !descriptor) return 0;
  wincore::CheckPixelFormat(descriptor);
  if (descriptor->cStencilBits) wincore::Unsupported("ChoosePixelFormat", "stencil buffer");
  // The canvas is double-buffered with a depth buffer of at least 16 bits,
  // whatever is asked: Windows too treats the sizes as wishes.
  host->formatChosen = true;
  return kFormatIndex;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
  HostWindow* host = HostForDc(dc);
  // As on Windows, a window's pixel format is set once.
  if (!host || format != kFormatIndex || !host->formatChosen || host->formatSet) return FALSE;
  host->formatSet = true;
  return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
  HostWindow* host = HostForDc(dc);
  if (!host || !host->formatSet) return nullptr;
  if (g_contextLive) wincore::Unsupported("wglCreateContext", "second rendering context");
  if (!page::CreateGlContext()) return nullptr;
  const wincore::Window* w = wincore::Find(host->window);
  gl11::ResetContext(w ? w->width : 0, w ? w->height : 0);
  g_contextLive = true;
  g_contextHost = host;
  StartRecordingIfAsked();
  return ContextHandle();
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
  if (!context) {
    gl11::SetCurrent(false);
    return TRUE;
  }
  HostWindow* host = HostForDc(dc);
  if (context != ContextHandle() || !g_contextLive || host != g_contextHost) return FALSE;
  gl11::SetCurrent(true);
  return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
  if (context != ContextHandle() || !g_contextLive) return FALSE;
  DeleteAllContexts();
  return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
  HostWindow* host = HostForDc(dc);
  if (!host || !host->formatSet) return FALSE;
  const int frame = ++g_frameNumber;
  EndRecordingAfter(frame);
  if (page::ObserveFrame(frame)) wincore::Post(host->window, WM_CLOSE, 0, 0);
  page::NextFrame();
  return TRUE;
}

}  // extern "C"
