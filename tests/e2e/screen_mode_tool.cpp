// The display's mode for the end-to-end scripts, read through XRandR as the
// frame tests read it: what the screen shows, not what the program says.
//
//   flagdemo_screen_mode current    prints WIDTHxHEIGHT
//   flagdemo_screen_mode add-vga    gives a private Xvfb a 640 x 480 mode
//   flagdemo_screen_mode focus-root gives the keyboard focus to the root
//                                   window, as a click on the desktop would
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "tests/frames/screen_mode.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "current") == 0) {
    frames::ScreenMode mode;
    if (!frames::CurrentScreenMode(&mode)) {
      std::fprintf(stderr, "flagdemo_screen_mode: XRandR reports no mode\n");
      return 1;
    }
    std::printf("%dx%d\n", mode.width, mode.height);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "add-vga") == 0) {
    if (frames::AddVgaMode()) return 0;
    std::fprintf(stderr, "flagdemo_screen_mode: XRandR refused a 640 x 480 mode\n");
    return 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "focus-root") == 0) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    XSetInputFocus(display, DefaultRootWindow(display), RevertToNone, CurrentTime);
    XCloseDisplay(display);
    return 0;
  }
  std::fprintf(stderr, "usage: %s current|add-vga|focus-root\n", argv[0]);
  return 2;
}
