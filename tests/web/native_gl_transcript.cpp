// The GL calls of the native program's set-up and first frames, as the
// GL 1.1 subset's recorder writes them (platform/gl_transcript.h): app/ and
// scene/ built for this machine, run against the recording doubles in the
// current folder, which holds Data/quall.bmp.
//
//   flagdemo_native_gl_transcript <frames>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "doubles/gl_double.h"
#include "doubles/win32_double.h"
#include "platform/gl_transcript.h"
#include "platform/win32.h"

int main(int argc, char** argv) {
  const int frames = argc == 2 ? std::atoi(argv[1]) : 0;
  if (frames < 1) {
    std::fprintf(stderr, "usage: %s <frames>\n", argv[0]);
    return 2;
  }
  win32double::Reset();
  gldouble::Reset();
  // After the last frame the window is closed, so no further frame is drawn.
  win32double::script().onSwap = [frames](HWND window, int frame) {
    if (frame == frames) win32double::Post(window, WM_CLOSE, 0, 0);
  };
  try {
    WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
  } catch (const win32double::ProcessExit& exit) {
    std::fprintf(stderr, "%s: the program ended with exit code %u\n", argv[0], exit.code);
    return 1;
  }
  if (win32double::FramesSwapped() != frames) {
    std::fprintf(stderr, "%s: %d frames drawn, expected %d\n", argv[0],
                 win32double::FramesSwapped(), frames);
    return 1;
  }
  std::string text;
  size_t upload = 0;
  for (const gldouble::Call& call : gldouble::Calls()) {
    gltranscript::AppendCall(&text, call.name.data(), call.args.data(),
                             static_cast<int>(call.args.size()));
    if (call.name == "glTexImage2D" && upload < gldouble::Uploads().size()) {
      const auto& pixels = gldouble::Uploads()[upload++].pixels;
      if (!pixels.empty()) gltranscript::AppendPixels(&text, pixels.data(), pixels.size());
    }
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
