/*
 * Asks the X server through XRandR for the size of the mode in use, and can give it a 640 × 480
 * mode. Each function opens its own connection and keeps nothing between calls.
 */
#include "tests/frames/screen_mode.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>

namespace frames {
namespace {

// Closes the display on every return path; a failed open leaves it null, which callers test first.
struct Connection {
  Display* display = XOpenDisplay(nullptr);
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

}  // namespace

bool CurrentScreenMode(ScreenMode* mode) {
  Connection x;
  if (!x.display) return false;
  XRRScreenResources* resources =
      XRRGetScreenResourcesCurrent(x.display, DefaultRootWindow(x.display));
  if (!resources) return false;
  bool found = false;
  for (int i = 0; i < resources->ncrtc && !found; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(x.display, resources, resources->crtcs[i]);
    // A CRTC without a mode shows nothing and is passed over. If none has one, the caller's mode
    // stays untouched.
    if (crtc && crtc->mode != None) {
      mode->width = static_cast<int>(crtc->width);
      mode->height = static_cast<int>(crtc->height);
      found = true;
    }
    if (crtc) XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  return found;
}

bool AddVgaMode() {
  Connection x;
  if (!x.display) return false;
  Window root = DefaultRootWindow(x.display);
  XRRScreenResources* resources = XRRGetScreenResources(x.display, root);
  if (!resources || resources->noutput < 1) return false;
  for (int i = 0; i < resources->nmode; ++i) {
    if (resources->modes[i].width == 640 && resources->modes[i].height == 480) {
      XRRFreeScreenResources(resources);
      return true;
    }
  }
  // The VESA timing of 640 × 480 at 60 Hz; Xvfb only keeps the numbers.
  char name[] = "640x480";
  XRRModeInfo info;
  std::memset(&info, 0, sizeof info);
  info.width = 640;
  info.height = 480;
  // Pixels a second: 25,175,000 / (800 × 525) gives about 59.94 frames a second.
  info.dotClock = 25175000;
  info.hSyncStart = 656;
  info.hSyncEnd = 752;
  info.hTotal = 800;
  info.vSyncStart = 490;
  info.vSyncEnd = 492;
  info.vTotal = 525;
  info.name = name;
  info.nameLength = static_cast<unsigned int>(std::strlen(name));
  const RRMode added = XRRCreateMode(x.display, root, &info);
  XRRAddOutputMode(x.display, resources->outputs[0], added);
  // Xlib may still be holding the output request, so this waits until the server has handled it.
  XSync(x.display, False);
  XRRFreeScreenResources(resources);
  return added != None;
}

}  // namespace frames
