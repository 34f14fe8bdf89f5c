// What the two frame-rate programs measure, the same way in both: the time
// between frames, the time from launch to the first frame, and the peak
// resident memory. One line on stdout at exit, key=value, for
// scripts/bench-frames.
#pragma once

#include <stdint.h>

namespace bench {

class FrameClock {
 public:
  // frames: the run ends once this many frames have been drawn; the first
  // warmUp of them are left out of the frame rate.
  FrameClock(const char* program, int frames, int warmUp);

  // Call when frame n (from 1) is drawn, just before its buffers swap.
  // True once the run has all its frames.
  bool Frame(int n);

  // Prints the line; call once the program has shut down.
  void Report() const;

 private:
  const char* program_;
  int frames_;
  int warmUp_;
  int64_t firstFrameRealNs_ = 0;
  int64_t warmUpEndNs_ = 0;
  int64_t lastNs_ = 0;
  int seen_ = 0;
};

// "FRAMES" from argv[1], else fallback; exits with a usage message when
// argv[1] is not a positive number.
int FramesArgument(int argc, char** argv, int fallback);

}  // namespace bench
