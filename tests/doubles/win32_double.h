// A recording, scriptable Win32/WGL for the program's unit tests. Windows,
// classes and the queue behave as on Windows (shared with the SDL2 layer);
// every call is logged, and any call's result can be set.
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
  // fields in order, the class name in text.
  std::vector<intptr_t> args;
  std::string text;            // the first string argument, if any
  std::string text2;           // the second one
  bool hasMode = false;        // ChangeDisplaySettingsA with a record
  DEVMODEA mode{};
};

struct Script {
  ATOM registerClass = 0;  // 0: register for real
  bool registerClassFails = false;
  bool createWindowFails = false;
  int choosePixelFormat = 7;
  BOOL setPixelFormat = TRUE;
  bool createContextFails = false;
  BOOL makeCurrent = TRUE;
  LONG changeDisplaySettings = DISP_CHANGE_SUCCESSFUL;
  // Run inside ShowWindow: what the system would queue as the window appears.
  std::function<void(HWND)> onShow;
  // Run after each SwapBuffers with the frame's number, from 1.
  std::function<void(HWND, int)> onSwap;
  // More frames than this means the loop does not end: the test fails.
  int frameLimit = 1000;
};

// What ExitProcess throws, so a test can see the code and go on.
struct ProcessExit {
  UINT code;
};
struct RunawayLoop {};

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

// Handles the double hands out.
HDC DeviceContext();
HGLRC RenderContext();

}  // namespace win32double
