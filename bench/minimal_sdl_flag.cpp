// The least a program needs to show the flag: SDL2's window, GL context,
// event pump and swap around the scene's own SetupScene, ResizeScene and
// RenderFrame, with no Win32 layer and no shell. The same GL calls, the
// same pixel format and the same window as the real program, so that the
// two frame rates differ only by what the layer and the shell cost.
//
//   minimal_sdl_flag [FRAMES]   (run it from the folder that holds Data/)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "bench/frame_clock.h"
#include "scene/scene.h"

// Scene set-up ends the process this way when the texture will not load.
extern "C" void WINAPI ExitProcess(UINT exitCode) { std::exit(static_cast<int>(exitCode)); }

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// As the program asks: 640 × 480 in the display's own format, when the
// display has that mode (Xvfb's single-mode screen does not).
void SwitchDisplayIfPossible(SDL_Window* window) {
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(0, &desktop);
  for (int i = 0, n = SDL_GetNumDisplayModes(0); i < n; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w != kWidth || mode.h != kHeight ||
        mode.format != desktop.format)
      continue;
    if (SDL_SetWindowDisplayMode(window, &mode) == 0)
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
    return;
  }
}

bool QuitRequested() {
  SDL_Event event;
  bool quit = false;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) ||
        (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
      quit = true;
  }
  return quit;
}

}  // namespace

int main(int argc, char** argv) {
  bench::FrameClock clock("minimal_sdl", bench::FramesArgument(argc, argv, 1000), 50);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "minimal_sdl_flag: %s\n", SDL_GetError());
    return 2;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("minimal_sdl_flag", 0, 0, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "minimal_sdl_flag: %s\n", SDL_GetError());
    return 2;
  }
  SetupScene(kWidth, kHeight);
  ResizeScene(kWidth, kHeight);
  SwitchDisplayIfPossible(window);
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);

  for (int frame = 1; !QuitRequested(); ++frame) {
    RenderFrame();
    const bool done = clock.Frame(frame);
    SDL_GL_SwapWindow(window);
    if (done) break;
  }
  SDL_SetWindowFullscreen(window, 0);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  clock.Report();
  return 0;
}
