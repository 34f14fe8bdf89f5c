// The null host: windows without a screen, GL contexts that draw nothing
// (null_gl.cpp), display changes recorded, message boxes answered by a
// script. For tests and tools that run the program's Win32 calls with no
// display, and the smallest complete host to start a new one from.
//
// Events reach the program as on a real host: queued here, reported to
// wincore when the program pumps (PeekMessageA) or waits (GetMessageA).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/wincore/host.h"

namespace nullhost {

// What a surface has been asked to be.
struct SurfaceState {
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
  bool borderless = false;
  bool visible = false;
  bool focused = false;
  bool formatSet = false;
  host::PixelFormat format{};
  int framesPresented = 0;
};

// The state of a live surface; null for one that is gone.
const SurfaceState* StateOf(const host::Surface* surface);

struct Script {
  // Each host function that can fail, made to fail.
  bool makeSurfaceFails = false;
  bool choosePixelFormatFails = false;
  bool setPixelFormatFails = false;
  bool createContextFails = false;
  bool makeCurrentFails = false;
  LONG switchDisplay = DISP_CHANGE_SUCCESSFUL;
  // While a surface is being shown: what the system queues as it appears.
  std::function<void(host::Surface*)> onShow;
  // After each frame presented, with the surface's frame count from 1.
  std::function<void(host::Surface*, int frame)> onPresent;
  // While the program waits for an event with none queued; it may queue
  // some, or throw. Without it such a wait could never end.
  std::function<void()> onWait;
  // The user reading the box; it is closed (with OK) when this returns.
  std::function<void(const std::string& caption, const std::string& text)> onMessageBox;
  // In place of ending the process; it may throw. If it returns, the
  // process ends.
  std::function<void(UINT code)> onEnd;
};
Script& script();

// Events from outside, reported at the next pump or wait.
void QueueKey(host::Surface* surface, const wincore::KeyEvent& key);
void QueueClose(host::Surface* surface);
void QueueResize(host::Surface* surface, int width, int height, bool minimized);
void QueueQuit();

struct Box {
  std::string caption;
  std::string text;
};
const std::vector<Box>& MessageBoxes();

// Every switch asked for, whatever the script answered; whether the
// display is switched now.
const std::vector<host::DisplayMode>& DisplaySwitches();
bool DisplaySwitched();

// The GL contexts alive, and which is current (null: none).
int LiveContexts();
const host::Context* CurrentContext();

// Forgets the script, the records and the queue. wincore::Restart first,
// so that no window still stands on a surface.
void Reset();

}  // namespace nullhost
