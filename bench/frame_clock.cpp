/*
 * Times a run from inside its draw loop. Frame overwrites the latest time stamp on each call and
 * fixes the start of the timed span at one chosen frame; Report subtracts the two afterwards, so
 * nothing is computed or printed between frames.
 */
#include "bench/frame_clock.h"

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

int64_t Now(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The launcher's wall-clock time just before it started us, in ns since the
// epoch (`date +%s%N`); the monotonic clock cannot be shared across the exec.
int64_t LaunchRealNs() {
  const char* text = std::getenv("FLAGDEMO_LAUNCH_NS");
  return text ? std::strtoll(text, nullptr, 10) : 0;
}

}  // namespace

// A warm-up that would leave no frame to time, such as 50 of 50, becomes 0.
FrameClock::FrameClock(const char* program, int frames, int warmUp)
    : program_(program), frames_(frames), warmUp_(warmUp < frames ? warmUp : 0) {}

bool FrameClock::Frame(int n) {
  seen_ = n;
  const int64_t now = Now(CLOCK_MONOTONIC);
  if (n == 1) firstFrameRealNs_ = Now(CLOCK_REALTIME);
  if (n == warmUp_ || (warmUp_ == 0 && n == 1)) warmUpEndNs_ = now;
  lastNs_ = now;
  return n >= frames_;
}

void FrameClock::Report() const {
  // Counts intervals, not frames: 1000 frames give 950 after a warm-up of 50, and 999 without one.
  // At 0 or less the rates print as 0.
  const int timed = warmUp_ ? seen_ - warmUp_ : seen_ - 1;
  const double seconds = double(lastNs_ - warmUpEndNs_) / 1e9;
  const int64_t launch = LaunchRealNs();
  char firstFrame[32] = "n/a";
  if (launch) std::snprintf(firstFrame, sizeof firstFrame, "%.3f", double(firstFrameRealNs_ - launch) / 1e6);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("program=%s frames=%d timed_frames=%d seconds=%.6f fps=%.2f ms_per_frame=%.4f "
              "first_frame_ms=%s peak_rss_kb=%ld\n",
              program_, seen_, timed, seconds, timed > 0 && seconds > 0 ? timed / seconds : 0.0,
              timed > 0 ? seconds * 1e3 / timed : 0.0, firstFrame, usage.ru_maxrss);
  std::fflush(stdout);
}

int FramesArgument(int argc, char** argv, int fallback) {
  if (argc < 2) return fallback;
  char* end = nullptr;
  const long frames = std::strtol(argv[1], &end, 10);
  // Trailing text, as in 100x, stops the parse early and is refused; an empty argument parses as 0
  // and fails the range.
  if (*end || frames < 1 || frames > 10000000) {
    std::fprintf(stderr, "usage: %s [FRAMES]\n", argv[0]);
    std::exit(2);
  }
  return int(frames);
}

}  // namespace bench
