#include <cstdlib>

#include "platform/sdl/host.h"

extern "C" void WINAPI ExitProcess(UINT exitCode) {
  // exit() would get here through the layer's atexit handler as well; doing
  // it first keeps the order fixed: display, contexts, windows, SDL.
  sdllayer::Shutdown();
  std::exit(static_cast<int>(exitCode));
}
