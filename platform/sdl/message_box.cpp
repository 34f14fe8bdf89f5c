#include <cstdio>

#include "platform/wincore/wincore.h"
#include "platform/sdl/host.h"

using namespace sdllayer;

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (owner) wincore::Unsupported("MessageBoxA", "owner window");
  if (type != MB_OK) wincore::Unsupported("MessageBoxA", "style other than MB_OK");
  if (!text) text = "";
  if (!caption) caption = "Error";
  // Under SDL's dummy driver SDL would still reach for $DISPLAY and put a
  // box nobody is meant to see there; without any display it fails. Either
  // way the text goes to stderr, where a user without a display looks.
  if (HeadlessDriverRequested() || SDL_ShowSimpleMessageBox(0, caption, text, nullptr) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
  }
  return IDOK;
}
