// The program itself on the page, without Look inside, its GL calls
// written as text by the subset's observer from its start through its
// fifth frame; then its window is closed, as a window manager's close
// button closes it. The text comes to the page as a
// 'flagdemo-test:transcript' event (browser_test.py compares it with the
// native program's).
#include <emscripten.h>

#include <string_view>

#include "platform/gl11/observer.h"
#include "platform/gl11/transcript.h"
#include "platform/wincore/call_trace.h"

extern "C" void flagdemo_close_window();

// clang-format off
EM_JS(void, deliver_transcript, (const char* text), {
  document.dispatchEvent(new CustomEvent('flagdemo-test:transcript', { detail: UTF8ToString(text) }));
});
// clang-format on

namespace {

constexpr int kFrames = 5;

gl11::Transcript g_transcript;

// At the fifth SwapBuffers its frame's calls are all made.
class Frames final : public wincore::CallObserver {
 public:
  size_t Called(const char* function, std::initializer_list<intptr_t>) override {
    if (std::string_view(function) != "SwapBuffers" || ++frames_ != kFrames) return 0;
    gl11::SetObserver(nullptr);
    deliver_transcript(g_transcript.Text().c_str());
    flagdemo_close_window();
    return 0;
  }
  void Returned(size_t, intptr_t) override {}

 private:
  int frames_ = 0;
};

Frames g_frames;
const bool g_watching = (gl11::SetObserver(&g_transcript), wincore::SetCallObserver(&g_frames), true);

}  // namespace
