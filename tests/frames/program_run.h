// Runs the real program (WinMain over the SDL2 host) with a frame observer
// installed from outside, in a folder of its own that holds Data/quall.bmp.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/sdl_test_layer.h"
#include "platform/wincore/wincore.h"
#include "tests/frames/frame_checks.h"

namespace frames {

// Fails loudly (message and exit code 2) when there is no X display: these
// runs need one and must never pass by skipping.
void RequireDisplay(const char* program);

// A fresh folder under TMPDIR with Data/quall.bmp copied from texturePath
// (none when texturePath is empty), made the current directory. Removed at
// exit.
void EnterRunFolder(const std::string& texturePath);

// Installs observer, then calls WinMain as the program's own entry does.
// Returns WinMain's result (a missing texture exits inside it).
int RunProgramHere(sdltest::FrameObserver observer, void* context,
                   sdltest::FramePixels pixels = sdltest::FramePixels::Read);

// How a run through RunProgramHere that was to present `expected` frames
// must end: WinMain returned the program's own exit code 1 after exactly
// that many frames. Writes a FAIL line to stderr for each that does not hold.
bool RanItsFrames(int result, int framesSeen, int expected);

// Resident set size of this process, in bytes.
long ResidentBytes();

constexpr int kSharedSlots = 8;

struct RunPlan {
  bool withTexture = true;
  std::set<int> keep;  // frames copied back to the caller
  int endAfter = 0;    // the observer ends the run after this frame (0: never)
  // Called in the program's process inside the observer, before the frame
  // is kept; for sending input to the program.
  std::function<void(int frame)> onFrame;
};

struct RunResult {
  bool exited = false;  // false: ended by a signal
  int exitCode = -1;
  int signal = 0;
  int framesSeen = 0;
  std::map<int, Frame> frames;
  // wincore's display-mode log as it stood after wincore's own
  // restore at exit; missing after a signal.
  bool modesKnown = false;
  wincore::DisplayModeLog modes;
  long shared[kSharedSlots] = {};  // as onFrame left SharedSlots()
};

// In the program's process during RunProgram: a few numbers that onFrame
// can hand back to the caller, even when the run ends by a signal.
long* SharedSlots();

// The program in a child process, so that each run starts as a fresh
// process does (WinMain, the layer and the scene keep global state) and
// may end the way the program ends: by returning, by ExitProcess or by a
// signal.
RunResult RunProgram(const RunPlan& plan);

}  // namespace frames
