// For tests of the SDL2 layer and of programs built on it.
#pragma once

namespace sdllayer {

// Display-mode changes since the process started. One return to the
// desktop mode undoes any number of switches before it, so a run that
// cleaned up after itself ends with active false (and undone >= 1 when made
// is not 0). A test program can read it from an atexit handler registered
// before WinMain runs: that handler runs after the layer's own restore.
struct DisplayModeLog {
  int asked = 0;        // ChangeDisplaySettingsA calls with a record
  int made = 0;         // of those, the ones that switched the display
  int undone = 0;       // returns from a switched display to the desktop mode
  bool active = false;  // the display is switched now
};

const DisplayModeLog& DisplayModes();

// Undoes everything the layer holds (display mode, GL contexts, windows,
// SDL) and forgets wincore's classes, windows and messages, so that the
// next test starts as a fresh process would. The log is kept.
void ResetLayerForTests();

}  // namespace sdllayer
