// The SDL2 host under test: the user's and the system's doings as SDL
// events, pushed onto SDL's queue for the host to pump.
#include <gtest/gtest.h>

#include "host_under_test.h"
#include "tests/support/sdl_test_layer.h"
#include "platform/wincore/wincore.h"

namespace layertest {
namespace {

Uint32 WindowId(HWND window) { return SDL_GetWindowID(sdltest::SdlWindowOf(window)); }

void PushWindowEvent(HWND window, Uint8 what, int data1 = 0, int data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = WindowId(window);
  event.window.event = what;
  event.window.data1 = data1;
  event.window.data2 = data2;
  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // number on error.
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Ctrl and Alt held together become KMOD_LCTRL | KMOD_RALT, the pair Windows reports for AltGr;
// Alt alone becomes KMOD_LALT.
Uint16 Modifiers(const Held& held) {
  Uint16 mod = KMOD_NONE;
  if (held.shift) mod |= KMOD_LSHIFT;
  if (held.ctrl) mod |= KMOD_LCTRL;
  // AltGr is the right Alt; plain Alt the left one.
  if (held.alt) mod |= held.ctrl ? KMOD_RALT : KMOD_LALT;
  if (held.numLock) mod |= KMOD_NUM;
  return mod;
}

}  // namespace

void RestartHost() { wincore::Restart(); }

// Reads the case's scancode and keycode; its DOM names are for the null host.
void TypeKey(HWND window, const KeyCase& key, bool down, bool repeat) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = WindowId(window);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = key.scancode;
  event.key.keysym.sym = key.keycode;
  event.key.keysym.mod = Modifiers(key.held);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void CloseFromOutside(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE); }

void ResizeFromOutside(HWND window, int width, int height) {
  PushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

void MinimizeFromOutside(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED); }

// SDL says only that it was restored; the host asks for the size.
void RestoreFromOutside(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_RESTORED); }

void QuitFromOutside() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Pushed from a callback that SDL runs while GetMessageA waits.
void CloseWhileTheProgramWaits(HWND window) {
  // Static because SDL takes a plain function pointer, so the lambda cannot capture, and it runs
  // after this function has returned.
  static HWND target;
  target = window;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  // The 50 milliseconds give the caller time to enter GetMessageA.
  const SDL_TimerID timer = SDL_AddTimer(
      50,
      [](Uint32, void*) -> Uint32 {
        PushWindowEvent(target, SDL_WINDOWEVENT_CLOSE);
        // Returning 0 cancels the timer, so it fires once.
        return 0;
      },
      nullptr);
  // SDL_AddTimer returns 0 when it fails.
  ASSERT_NE(timer, 0);
}

void ExpectShownSurface(HWND window, const char* title) {
  SDL_Window* sdl = sdltest::SdlWindowOf(window);
  ASSERT_NE(sdl, nullptr);
  const Uint32 flags = SDL_GetWindowFlags(sdl);
  EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
  EXPECT_STREQ(SDL_GetWindowTitle(sdl), title);
}

// SDL's id for the window: SDL hands out each one once.
SurfaceMark MarkSurface(HWND window) { return WindowId(window); }
bool SurfaceLive(SurfaceMark mark) {
  return mark != 0 && SDL_GetWindowFromID(static_cast<Uint32>(mark)) != nullptr;
}

}  // namespace layertest
