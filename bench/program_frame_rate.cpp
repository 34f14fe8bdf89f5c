// The real program (WinMain, the scene and the loader over the SDL2 host)
// run for a fixed number of frames and timed at its buffer swaps through
// the SDL test layer's frame observer.
//
//   flagdemo_frame_rate [FRAMES]   (run it from the folder that holds Data/)
#include <cstdlib>

#include "bench/frame_clock.h"
#include "platform/wincore/wincore.h"
#include "tests/support/sdl_test_layer.h"
#include "platform/win32.h"

// Under llvmpipe, reading a frame back costs a sizeable part of it, so a
// timing run asks the hook for no pixels; FLAGDEMO_BENCH_READBACK=1 reads
// them, to see what that costs.
static sdltest::FramePixels PixelsWanted() {
  const char* v = std::getenv("FLAGDEMO_BENCH_READBACK");
  return v && *v == '1' ? sdltest::FramePixels::Read : sdltest::FramePixels::Skip;
}

namespace {

bool OnFrame(int frameNumber, int, int, const unsigned char*, void* clock) {
  return static_cast<bench::FrameClock*>(clock)->Frame(frameNumber);
}

}  // namespace

int main(int argc, char** argv) {
  bench::FrameClock clock("flagdemo", bench::FramesArgument(argc, argv, 1000), 50);
  sdltest::SetFrameObserver(OnFrame, &clock, PixelsWanted());
  // The program reads no command line; it gets none.
  char* programOnly[] = {argv[0], nullptr};
  const int exitCode = wincore::RunWinMain(1, programOnly);
  clock.Report();
  return exitCode;
}
