// The real program (WinMain, the scene and the loader over the SDL2 layer)
// run for a fixed number of frames and timed at its buffer swaps through
// the layer's frame hook.
//
//   flagdemo_frame_rate [FRAMES]   (run it from the folder that holds Data/)
#include <cstdlib>

#include "bench/frame_clock.h"
#include "platform/sdl/entry.h"
#include "platform/sdl/frame_hook.h"
#include "platform/win32.h"

// The hook hands every frame's pixels to the observer, read back with
// glReadPixels, which under llvmpipe costs a sizeable part of a frame. This
// program is linked with --wrap=glReadPixels so that a timing run reads
// nothing back; FLAGDEMO_BENCH_READBACK=1 puts the read back in, to see
// what it costs.
extern "C" void __real_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height,
                                    GLenum format, GLenum type, GLvoid* pixels);
extern "C" void __wrap_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height,
                                    GLenum format, GLenum type, GLvoid* pixels) {
  static const bool readBack = [] {
    const char* v = std::getenv("FLAGDEMO_BENCH_READBACK");
    return v && *v == '1';
  }();
  if (readBack) __real_glReadPixels(x, y, width, height, format, type, pixels);
}

namespace {

bool OnFrame(int frameNumber, int, int, const unsigned char*, void* clock) {
  return static_cast<bench::FrameClock*>(clock)->Frame(frameNumber);
}

}  // namespace

int main(int argc, char** argv) {
  bench::FrameClock clock("flagdemo", bench::FramesArgument(argc, argv, 1000), 50);
  sdllayer::SetFrameObserver(OnFrame, &clock);
  // The program reads no command line; it gets none.
  char* programOnly[] = {argv[0], nullptr};
  const int exitCode = sdllayer::RunWinMain(1, programOnly);
  clock.Report();
  return exitCode;
}
