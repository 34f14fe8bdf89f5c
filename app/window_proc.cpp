#include "app/window_proc.h"

#include "app/display_mode.h"
#include "app/error_box.h"
#include "app/pixel_format.h"
#include "scene/scene.h"

KeyStateTable g_keyDown;
PIXELFORMATDESCRIPTOR g_pixelFormat;
HDC g_deviceContext;
HGLRC g_renderContext;

namespace {

// Set once the teardown has released the contexts, so that a second
// WM_CLOSE or WM_DESTROY never hands a released handle back to the system.
// The handles themselves keep their old values.
bool g_contextsReleased;

// The creation still succeeds, so WinMain switches the display and runs a
// loop that finds the quit message at once. Nothing here restores the mode
// on that path, on purpose: the teardown runs only for a running window, and
// the system puts the desktop mode back as the process ends.
void FailCreation(LPCSTR text) {
  ShowErrorBox(text, MB_OK);
  PostQuitMessage(0);
}

LRESULT OnCreate(HWND window) {
  g_contextsReleased = false;
  DescribePixelFormat(&g_pixelFormat);

  // CS_OWNDC: this device context serves the window until the teardown.
  g_deviceContext = GetDC(window);
  const int format = ChoosePixelFormat(g_deviceContext, &g_pixelFormat);
  if (format == 0) {
    FailCreation("Can't Find A Suitable PixelFormat.");
    return 0;
  }
  if (!SetPixelFormat(g_deviceContext, format, &g_pixelFormat)) {
    FailCreation("Can't Set The PixelFormat.");
    return 0;
  }
  g_renderContext = wglCreateContext(g_deviceContext);
  if (!g_renderContext) {
    FailCreation("Can't Create A GL Rendering Context.");
    return 0;
  }
  if (!wglMakeCurrent(g_deviceContext, g_renderContext)) {
    FailCreation("Can't activate GLRC.");
    return 0;
  }
  RECT client = {0, 0, 0, 0};
  GetClientRect(window, &client);
  SetupScene(client.right, client.bottom);
  return 0;
}

LRESULT OnTeardown(HWND window) {
  RestoreDisplayMode();
  if (!g_contextsReleased) {
    wglMakeCurrent(g_deviceContext, nullptr);
    wglDeleteContext(g_renderContext);
    ReleaseDC(window, g_deviceContext);
    g_contextsReleased = true;
  }
  PostQuitMessage(0);
  return 0;
}

void SetKey(WPARAM key, int32_t down) {
  // Virtual-key codes lie below 256; anything else has no entry.
  if (key < sizeof g_keyDown / sizeof g_keyDown[0]) g_keyDown[key] = down;
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window);
    case WM_CLOSE:
    case WM_DESTROY:
      return OnTeardown(window);
    case WM_SIZE:
      ResizeScene(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_KEYDOWN:
      SetKey(wParam, 1);
      return 0;
    case WM_KEYUP:
      SetKey(wParam, 0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
