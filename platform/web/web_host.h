// What the web host keeps for the canvas and its WebGL context. Internal
// to platform/web.
#pragma once

#include "platform/wincore/host.h"

namespace host {

struct Surface {
  int width;
  int height;
};

struct Context {
  Surface* surface;
};

}  // namespace host

namespace webhost {

// The canvas's surface, or null while there is no window.
host::Surface* TheSurface();

}  // namespace webhost
