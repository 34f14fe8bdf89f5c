// The null host under test, with keys typed as a page types them: the web
// host's own map of DOM key events, which needs no page.
#include <gtest/gtest.h>

#include "host_under_test.h"
#include "platform/null/null_host.h"
#include "platform/web/dom_keys.h"
#include "platform/wincore/wincore.h"

namespace layertest {
namespace {

// Plays the user and the system for the layer tests by queueing key, close and size events on the
// null host. Window handles are turned into host surfaces first, with null for a handle wincore
// does not know. Keys pass through the web host's DOM mapping on their way.
host::Surface* SurfaceOf(HWND window) {
  const wincore::Window* w = wincore::Find(window);
  return w ? w->surface : nullptr;
}

}  // namespace

void RestartHost() {
  wincore::Restart();
  nullhost::Reset();
}

// Reads the case's DOM code and key; its scancode and keycode are for SDL.
void TypeKey(HWND window, const KeyCase& key, bool down, bool repeat) {
  webhost::DomKeyEvent event;
  event.code = key.code;
  event.key = key.key;
  event.down = down;
  event.repeat = repeat;
  event.shift = key.held.shift;
  event.ctrl = key.held.ctrl;
  event.alt = key.held.alt;
  event.numLock = key.held.numLock;
  nullhost::QueueKey(SurfaceOf(window), webhost::KeyEventFromDom(event));
}

void CloseFromOutside(HWND window) { nullhost::QueueClose(SurfaceOf(window)); }

void ResizeFromOutside(HWND window, int width, int height) {
  nullhost::QueueResize(SurfaceOf(window), width, height, false);
}

// The last argument marks the 0 by 0 size as minimizing; ResizeFromOutside passes false there.
void MinimizeFromOutside(HWND window) { nullhost::QueueResize(SurfaceOf(window), 0, 0, true); }

void RestoreFromOutside(HWND window) {
  const nullhost::SurfaceState* state = nullhost::StateOf(SurfaceOf(window));
  ASSERT_NE(state, nullptr);
  nullhost::QueueResize(SurfaceOf(window), state->width, state->height, false);
}

void QuitFromOutside() { nullhost::QueueQuit(); }

// Two waits end with nothing, as host.h allows; the third brings the close.
void CloseWhileTheProgramWaits(HWND window) {
  host::Surface* surface = SurfaceOf(window);
  nullhost::script().onWait = [surface, waits = 0]() mutable {
    if (++waits == 3) nullhost::QueueClose(surface);
  };
}

void ExpectShownSurface(HWND window, const char* title) {
  const nullhost::SurfaceState* state = nullhost::StateOf(SurfaceOf(window));
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->visible);
  EXPECT_TRUE(state->borderless);
  EXPECT_EQ(state->title, title);
}

// The null host makes each surface anew, so a pointer can come again; the
// tests compare it only while nothing else is made.
SurfaceMark MarkSurface(HWND window) { return reinterpret_cast<SurfaceMark>(SurfaceOf(window)); }
bool SurfaceLive(SurfaceMark mark) {
  return nullhost::StateOf(reinterpret_cast<const host::Surface*>(mark)) != nullptr;
}

}  // namespace layertest
