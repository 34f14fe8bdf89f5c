/*
 * Hooks the wincore call trace so that a test can watch each frame as the program presents it.
 * SetFrameObserver installs the one shared watch, which picks SwapBuffers out of the traced calls,
 * numbers the frame, reads its pixels if asked and hands them to the observer. A true result from
 * the observer closes the window.
 */
#include "tests/support/sdl_test_layer.h"

#include <cstring>
#include <vector>

#include "platform/sdl/sdl_host.h"
#include "platform/wincore/call_trace.h"
#include "platform/wincore/wincore.h"

namespace sdltest {
namespace {

class SwapWatch final : public wincore::CallObserver {
 public:
  FrameObserver observer = nullptr;
  void* context = nullptr;
  FramePixels pixels = FramePixels::Read;
  int frameNumber = 0;

  size_t Called(const char* function, std::initializer_list<intptr_t> args) override {
    if (std::strcmp(function, "SwapBuffers") == 0)
      Observe(reinterpret_cast<HDC>(*args.begin()));
    return 0;
  }
  void Returned(size_t, intptr_t) override {}

 private:
  // What SwapBuffers presents: a window's whose pixel format is set.
  void Observe(HDC dc) {
    const wincore::Window* w = wincore::FindByDc(dc);
    if (!w || !w->formatSet || !w->surface || !w->surface->sdl) return;
    // Counted only after the checks above, so a swap they reject uses up no number and the first
    // observed frame is 1.
    ++frameNumber;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(w->surface->sdl, &width, &height);
    const unsigned char* read = nullptr;
    if (pixels == FramePixels::Read) {
      framePixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
      GLint packAlignment = 4;
      glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
      // Rows must be packed tightly to fit the buffer: at an alignment of 8, a 3-pixel row of 12
      // bytes would take 16. The program's own setting is put back afterwards.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, framePixels_.data());
      glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
      read = framePixels_.data();
    }
    // The pixels are null unless reading was requested, and the next frame overwrites them.
    if (observer(frameNumber, width, height, read, context)) wincore::OnClose(w->surface);
  }

  std::vector<unsigned char> framePixels_;
};

SwapWatch g_watch;

}  // namespace

void SetFrameObserver(FrameObserver observer, void* context, FramePixels pixels) {
  g_watch.observer = observer;
  g_watch.context = context;
  g_watch.pixels = pixels;
  g_watch.frameNumber = 0;
  // A null observer uninstalls the watch, which is why Observe calls it unchecked.
  wincore::SetCallObserver(observer ? &g_watch : nullptr);
}

SDL_Window* SdlWindowOf(HWND window) {
  const wincore::Window* w = wincore::Find(window);
  return w && w->surface ? w->surface->sdl : nullptr;
}

}  // namespace sdltest
