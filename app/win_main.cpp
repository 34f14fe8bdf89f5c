#include <string.h>

#include "app/display_mode.h"
#include "app/error_box.h"
#include "app/window_proc.h"
#include "platform/win32.h"
#include "scene/flag_grid.h"
#include "scene/scene.h"

namespace {

const char kClassName[] = "OpenGL WinClass";
const char kWindowTitle[] = "Dravenic's GL Code Tutorial ... Kelvo '99... ported by quorbel :P";
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The tables last for the whole process; they are zeroed here, before the
// first message can reach the window procedure.
void MakeTablesAvailable() {
  memset(g_keyDown, 0, sizeof g_keyDown);
  memset(g_textureName, 0, sizeof g_textureName);
  memset(g_flagGrid, 0, sizeof g_flagGrid);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  MakeTablesAvailable();

  WNDCLASSA windowClass;
  // OpenGL needs CS_OWNDC: the device context keeps its pixel format.
  windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  windowClass.hIcon = nullptr;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = nullptr;
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kClassName;
  // A failed start returns 0 and a normal end 1, the reverse of the usual
  // convention; kept on purpose, since scripts that start the demo read
  // these codes.
  if (!RegisterClassA(&windowClass)) {
    ShowErrorBox("Failed To Register The Window Class.", MB_OK);
    return 0;
  }

  // The rendering context and the scene are set up inside this call.
  HWND window = CreateWindowExA(0, kClassName, kWindowTitle,
                                WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  if (!window) {
    ShowErrorBox("Window Creation Error.", MB_OK);
    return 0;
  }

  SetFullscreenMode(kWidth, kHeight, 0);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetFocus(window);
  // Already current since WM_CREATE; made current once more after the
  // switch and the show, as the program always has. Windows makes the same
  // context current again and succeeds.
  wglMakeCurrent(g_deviceContext, g_renderContext);

  // One thing per pass: handle a waiting message, or draw a frame when the
  // queue is empty. No timer: the animation runs at the frame rate.
  MSG message;
  for (;;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!GetMessageA(&message, nullptr, 0, 0)) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } else {
      RenderFrame();
      SwapBuffers(g_deviceContext);
      if (g_keyDown[VK_ESCAPE] != 0) SendMessageA(window, WM_CLOSE, 0, 0);
    }
  }
  // Always 1, not the quit message's wParam: the teardown posts 0 there.
  return 1;
}
