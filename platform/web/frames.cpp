// The page's one count of frames, and Present, which moves it on: the same
// for every GL the page's host runs over.
#include "platform/web/frames.h"

#include "platform/web/page.h"
#include "platform/web/web_host.h"

namespace {

int g_framesPresented = 0;

}  // namespace

namespace webhost {

int FramesPresented() { return g_framesPresented; }

}  // namespace webhost

namespace host {

// Present is where the program's own loop gives the browser its turn; the
// frame is shown and the page's events arrive meanwhile.
bool Present(Surface*) {
  webhost::page::NextFrame(++g_framesPresented);
  return true;
}

}  // namespace host
