// Messages from outside the program: the system, the window manager,
// another program. Whatever of these arrives between two frames, or before
// the first, the run ends through the teardown with exit code 1 and no
// frame drawn after it. The unit tests post them over the null host, the
// frame tests over the SDL2 host with a real GL.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32.h"

namespace outside_messages {

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct Case {
  const char* what;
  std::vector<Posted> (*messages)();
  int teardowns;  // WM_CLOSE and WM_DESTROY among them, the system's own included
};

inline const Case kCases[] = {
    {"SystemClose", [] { return std::vector<Posted>{{WM_CLOSE, 0, 0}}; }, 1},
    {"AltF4", [] { return std::vector<Posted>{{WM_SYSKEYDOWN, VK_F4, 0x203E0001}}; }, 1},
    {"CloseTwiceThenDestroy",
     [] { return std::vector<Posted>{{WM_CLOSE, 0, 0}, {WM_CLOSE, 0, 0}, {WM_DESTROY, 0, 0}}; }, 3},
    {"KeyCodesAtAndPastTheTableEnd",
     [] {
       return std::vector<Posted>{{WM_KEYDOWN, 255, 0},
                                  {WM_KEYDOWN, 256, 0},
                                  {WM_KEYDOWN, 0xFFFFFFFF, 0},
                                  {WM_KEYUP, 256, 0},
                                  {WM_CLOSE, 0, 0}};
     },
     1},
    {"ExtremeSizes",
     [] {
       return std::vector<Posted>{{WM_SIZE, SIZE_MINIMIZED, 0},
                                  {WM_SIZE, SIZE_RESTORED, MAKELPARAM(65535, 65535)},
                                  {WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)},
                                  {WM_CLOSE, 0, 0}};
     },
     1},
    {"FloodOfKeys",
     [] {
       std::vector<Posted> flood;
       for (uint32_t n = 0; n < 100000; ++n)
         flood.push_back({static_cast<UINT>(n % 2 ? WM_KEYUP : WM_KEYDOWN), (n * 7919u) % 1024u, 0});
       flood.push_back({WM_CLOSE, 0, 0});
       return flood;
     },
     1},
};

}  // namespace outside_messages
