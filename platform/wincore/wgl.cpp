// Pixel formats, WGL contexts and buffer swaps over the host's GL: the
// handles, the one format index and Windows' rules for them are kept here.
#include <algorithm>
#include <vector>

#include "platform/wincore/call_trace.h"
#include "platform/wincore/layer_arguments.h"
#include "platform/wincore/teardown.h"
#include "platform/wincore/wincore.h"

namespace wincore {
namespace {

// The one pixel format index handed out: whatever the host has nearest
// the last descriptor ChoosePixelFormat saw for that device context.
constexpr int kFormatIndex = 1;

struct ContextRecord {
  HGLRC handle;
  host::Context* context;
};

// The handle counter is kept apart from the records, so deleting contexts does not bring an old
// handle back into use; only ForgetContexts restarts it at 0x6100.
struct GlState {
  std::vector<ContextRecord> contexts;
  HGLRC current = nullptr;
  uintptr_t nextHandle = 0x6100;
};

GlState& gl() {
  static GlState s;
  return s;
}

// A null handle matches nothing. The result points into the vector, so it holds only until a
// context is added or erased.
ContextRecord* FindContext(HGLRC handle) {
  for (ContextRecord& c : gl().contexts)
    if (handle && c.handle == handle) return &c;
  return nullptr;
}

void MakeNoneCurrent() {
  if (!gl().current) return;
  gl().current = nullptr;
  host::MakeCurrent(nullptr, nullptr);
}

}  // namespace

// The current context is released first, so none is deleted while the host has it current.
// Clearing the records means a second call finds nothing to delete.
void DeleteAllContexts() {
  MakeNoneCurrent();
  for (ContextRecord& c : gl().contexts) host::DeleteContext(c.context);
  gl().contexts.clear();
}

// Drops the records without telling the host, so DeleteAllContexts has to run first or the layer
// loses track of the host's contexts.
void ForgetContexts() { gl() = GlState{}; }

HGLRC CurrentContext() { return gl().current; }

}  // namespace wincore

using namespace wincore;

extern "C" {

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
  return Traced("ChoosePixelFormat", {Arg(dc), Arg(descriptor)}, [&]() -> int {
    Window* w = FindByDc(dc);
    if (!w || !descriptor) return 0;
    CheckPixelFormat(descriptor);
    if (host::kLimits.noStencil && descriptor->cStencilBits)
      Unsupported("ChoosePixelFormat", "stencil buffer");
    // Once a format is set the stored one stays: another descriptor still gets index 1 but changes
    // nothing.
    if (w->formatSet) return kFormatIndex;
    const host::PixelFormat format{(descriptor->dwFlags & PFD_DOUBLEBUFFER) != 0,
                                   descriptor->cDepthBits, descriptor->cStencilBits};
    if (!host::ChoosePixelFormat(w->surface, format)) return 0;
    w->formatChosen = true;
    // Until SetPixelFormat succeeds, a later choice replaces this one; a refusal by the host
    // leaves the earlier choice standing.
    w->format = format;
    return kFormatIndex;
  });
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
  return Traced("SetPixelFormat", {Arg(dc), Arg(format), Arg(descriptor)}, [&]() -> BOOL {
    Window* w = FindByDc(dc);
    // As on Windows, a window's pixel format is set once.
    if (!w || format != kFormatIndex || !w->formatChosen || w->formatSet) return FALSE;
    if (!host::SetPixelFormat(w->surface, w->format)) return FALSE;
    // Set only after the host agreed, so a failed attempt can be repeated. SwapBuffers and
    // wglCreateContext both refuse a window without this flag.
    w->formatSet = true;
    return TRUE;
  });
}

BOOL WINAPI SwapBuffers(HDC dc) {
  return Traced("SwapBuffers", {Arg(dc)}, [&]() -> BOOL {
    Window* w = FindByDc(dc);
    if (!w || !w->formatSet) return FALSE;
    return host::Present(w->surface) ? TRUE : FALSE;
  });
}

HGLRC WINAPI wglCreateContext(HDC dc) {
  return Traced("wglCreateContext", {Arg(dc)}, [&]() -> HGLRC {
    Window* w = FindByDc(dc);
    if (!w || !w->formatSet) return nullptr;
    if (host::kLimits.oneContext && !gl().contexts.empty())
      Unsupported("wglCreateContext", "second rendering context");
    host::Context* context = host::CreateContext(w->surface);
    if (!context) return nullptr;
    // The handle is a number of the layer's own, not the host's pointer: the first context gets
    // 0x6100, the next 0x6110. A failed creation has returned already and uses up no number.
    const HGLRC handle = reinterpret_cast<HGLRC>(gl().nextHandle);
    gl().nextHandle += 0x10;
    gl().contexts.push_back(ContextRecord{handle, context});
    return handle;
  });
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
  return Traced("wglMakeCurrent", {Arg(dc), Arg(context)}, [&]() -> BOOL {
    // A null context releases whatever is current and succeeds even when nothing is; the device
    // context is not looked at.
    if (!context) {
      MakeNoneCurrent();
      return TRUE;
    }
    ContextRecord* c = FindContext(context);
    Window* w = FindByDc(dc);
    if (!c || !w || !w->formatSet) return FALSE;
    // On failure Windows leaves no context current.
    if (!host::MakeCurrent(w->surface, c->context)) {
      gl().current = nullptr;
      return FALSE;
    }
    gl().current = context;
    return TRUE;
  });
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
  return Traced("wglDeleteContext", {Arg(context)}, [&]() -> BOOL {
    ContextRecord* c = FindContext(context);
    if (!c) return FALSE;
    // Windows makes a deleted current context not current first.
    if (gl().current == context) MakeNoneCurrent();
    // The record pointer is still good here, since MakeNoneCurrent leaves the vector alone; the
    // erase below ends its use.
    host::DeleteContext(c->context);
    auto& all = gl().contexts;
    all.erase(std::find_if(all.begin(), all.end(),
                           [context](const ContextRecord& r) { return r.handle == context; }));
    return TRUE;
  });
}

}  // extern "C"
