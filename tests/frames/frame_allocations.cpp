// Runs the program, WinMain over the SDL2 host, and counts the heap
// allocations that our own code makes once it is drawing: the frame path
// allocates nothing, so any allocation of ours in a frame grows with the
// run, whatever llvmpipe's pools do meanwhile.
//
//   flagdemo_frame_allocations --texture BMP --from K --frames N
//
// Counts from the end of frame K to the end of frame N: N - K whole passes
// of the main loop (messages, RenderFrame, SwapBuffers), each with a key
// message to take. Each key must reach the program: by the next frame the
// window procedure's key table (g_keyDown) holds it. Exit code 0 when our
// code allocated nothing there, every key arrived, the program ran its N
// frames and ended with its own exit code 1; the reasons and the first
// stacks otherwise.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/window_proc.h"
#include "tests/frames/allocation_counter.h"
#include "tests/frames/options.h"
#include "tests/frames/program_run.h"

namespace {

struct Options {
  std::string texture;
  int from = 0;
  int frames = 0;
};

struct Progress {
  Options options;
  int framesSeen = 0;
  frames::AllocationCounts counts;
  int keysTyped = 0;
  int keysChecked = 0;
  int firstKeyMissed = 0;  // the frame that found the key table wrong, or 0
};

constexpr char kUsage[] = "flagdemo_frame_allocations --texture BMP --from K --frames N";

Options Parse(int argc, char** argv) {
  Options o;
  frames::ParseOptions(argc, argv,
                       {{"--texture", [&](const char* v) { o.texture = v; }},
                        {"--from", [&](const char* v) { o.from = std::atoi(v); }},
                        {"--frames", [&](const char* v) { o.frames = std::atoi(v); }}},
                       kUsage);
  if (o.texture.empty() || o.from < 1 || o.frames <= o.from) frames::ExitWithUsage(kUsage);
  return o;
}

constexpr int kKeyA = 'A';

// Odd frames press A, even frames release it.
bool ADownAfter(int frame) { return frame % 2 != 0; }

// A counted frame carries a key message, the A key going down or up, so that
// the input path (SDL's event, the host's translation, wincore's queue, the
// window procedure) is counted too. The program only records the key.
void TypeA(int frame) {
  SDL_Event key{};
  const bool down = ADownAfter(frame);
  key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  key.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  key.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  key.key.keysym.scancode = SDL_SCANCODE_A;
  key.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&key);
}

// The observer runs inside the counted span; all it allocates is SDL's.
// The key typed before the previous swap has been taken and dispatched in
// the passes since, so the window procedure's table shows it now.
bool OnFrame(int frame, int, int, const unsigned char*, void* context) {
  auto* p = static_cast<Progress*>(context);
  p->framesSeen = frame;
  if (frame == p->options.from) frames::StartCountingAllocations();
  if (frame > p->options.from + 1) {
    ++p->keysChecked;
    const int expected = ADownAfter(frame - 1) ? 1 : 0;
    if (g_keyDown[kKeyA] != expected && !p->firstKeyMissed) p->firstKeyMissed = frame;
  }
  if (frame > p->options.from) {
    TypeA(frame);
    ++p->keysTyped;
  }
  if (frame == p->options.frames) p->counts = frames::StopCountingAllocations();
  return frame >= p->options.frames;
}

// Without this the run could pass by counting nothing: the replacement
// must see the allocator's calls and tell whose they are.
bool CounterTellsOursFromTheirs() {
  void* (*volatile allocate)(size_t) = std::malloc;
  frames::StartCountingAllocations();
  void* direct = allocate(64);
  char* copied = strdup("through libc");     // libc allocates, for us
  void* library = SDL_malloc(64);           // SDL allocates, for itself
  const frames::AllocationCounts counts = frames::StopCountingAllocations();
  std::free(direct);
  std::free(copied);
  SDL_free(library);
  if (counts.ours == 2 && counts.theirs >= 1) return true;
  std::fprintf(stderr,
               "FAIL: the allocation counter is not working: %ld of ours (expected 2), "
               "%ld of the libraries' (expected at least 1)\n",
               counts.ours, counts.theirs);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  static Progress progress;
  progress.options = Parse(argc, argv);
  frames::RequireDisplay("flagdemo_frame_allocations");
  if (!CounterTellsOursFromTheirs()) return 1;
  frames::EnterRunFolder(progress.options.texture);

  const int result = frames::RunProgramHere(OnFrame, &progress, sdltest::FramePixels::Skip);

  const frames::AllocationCounts& counts = progress.counts;
  const int counted = progress.options.frames - progress.options.from;
  std::printf("frames %d to %d: %ld allocations by our code (%ld bytes), %ld by libraries\n",
              progress.options.from + 1, progress.options.frames, counts.ours, counts.oursBytes,
              counts.theirs);
  std::printf("%d keys typed, %d checked in the window procedure's key table\n",
              progress.keysTyped, progress.keysChecked);
  bool ok = frames::RanItsFrames(result, progress.framesSeen, progress.options.frames);
  if (progress.firstKeyMissed) {
    std::fprintf(stderr, "FAIL: the key typed at frame %d was not in the key table a frame later\n",
                 progress.firstKeyMissed - 1);
    ok = false;
  }
  if (progress.keysChecked < counted - 1) {
    std::fprintf(stderr, "FAIL: only %d keys checked over %d frames\n", progress.keysChecked,
                 counted);
    ok = false;
  }
  if (counts.ours != 0) {
    std::fprintf(stderr, "FAIL: our code allocated %ld times (%ld bytes) over %d frames\n",
                 counts.ours, counts.oursBytes, counted);
    frames::PrintOurAllocationStacks(stderr);
    ok = false;
  }
  return ok ? 0 : 1;
}
