// A recording, scriptable Win32/WGL for the program's unit tests: the real
// wincore over the null host, with every call the program makes logged in
// order and what the system answers set by a script.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace win32double {

struct Call {
  std::string name;
  // Handles, numbers, the message fields; for RegisterClassA the record's
  // fields in order, the class name in text. No MSG pointer: for
  // GetMessageA the message taken is appended on return.
  std::vector<intptr_t> args;
  std::string text;            // the first string argument, if any
  std::string text2;           // the second one
  bool hasMode = false;        // ChangeDisplaySettingsA with a record
  DEVMODEA mode{};
  intptr_t result = 0;         // what the call returned
};

struct Script {
  // Another program has registered the class's name already.
  bool registerClassFails = false;
  // The system has nowhere to put the window.
  bool createWindowFails = false;
  bool choosePixelFormatFails = false;
  bool setPixelFormatFails = false;
  bool createContextFails = false;
  bool makeCurrentFails = false;
  LONG changeDisplaySettings = DISP_CHANGE_SUCCESSFUL;
  // Run inside ShowWindow: what the system would queue as the window appears.
  std::function<void(HWND)> onShow;
  // Run inside each SwapBuffers with the frame's number, from 1.
  std::function<void(HWND, int)> onSwap;
  // More frames than this means the loop does not end: the test fails.
  int frameLimit = 1000;
};

// What ExitProcess throws, so a test can see the code and go on.
struct ProcessExit {
  UINT code;
};
// What a wait for a message that nothing will ever send throws, and a
// frame past the limit.
struct RunawayLoop {};

// A fresh process: wincore and the null host start over, nothing recorded.
void Reset();
Script& script();
const std::vector<Call>& Calls();
std::vector<std::string> Names();
int FramesSwapped();
HWND MainWindow();

// A message queued from outside the program (the system, another program).
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Handles passed to the system after they were released, and similar.
const std::vector<std::string>& Violations();

// The handles the system gave the program (null until it did).
HDC DeviceContext();
HGLRC RenderContext();

}  // namespace win32double
