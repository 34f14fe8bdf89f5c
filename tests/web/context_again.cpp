// A window's GL context deleted and a second one made, as a program that
// rebuilds its context does, on the web layer: each context draws one frame,
// cleared to its own colour, with a textured quad in the middle. The second
// context gives its image to the default texture, never bound by name.
// Between them, a GL call made while no context is current changes nothing:
// the first context, current again, clears a frame to its own colour.
//
// Exit code 0 when every call succeeded; 10 + the step that failed
// otherwise (the browser test, gl_context_test.py, reads the frames).
#include "platform/win32.h"

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// One frame: the clear colour, and a quad over the middle half of the window
// showing a 2 × 2 texture of one colour.
void DrawFrame(const GLfloat clear[3], const unsigned char texel[3]) {
  const unsigned char pixels[2 * 2 * 3 + 2] = {
      texel[0], texel[1], texel[2], texel[0], texel[1], texel[2], 0, 0,
      texel[0], texel[1], texel[2], texel[0], texel[1], texel[2]};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  glEnable(GL_TEXTURE_2D);
  glClearColor(clear[0], clear[1], clear[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-0.5f, -0.5f, 0);
  glTexCoord2f(1, 0);
  glVertex3f(0.5f, -0.5f, 0);
  glTexCoord2f(1, 1);
  glVertex3f(0.5f, 0.5f, 0);
  glTexCoord2f(0, 1);
  glVertex3f(-0.5f, 0.5f, 0);
  glEnd();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA windowClass = {};
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "context again";
  if (!RegisterClassA(&windowClass)) return 10;
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "context again", WS_POPUP, 0, 0,
                                640, 480, nullptr, nullptr, instance, nullptr);
  if (!window) return 11;
  HDC dc = GetDC(window);
  PIXELFORMATDESCRIPTOR format = {};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 24;
  format.cDepthBits = 16;
  format.iLayerType = PFD_MAIN_PLANE;
  const int index = ChoosePixelFormat(dc, &format);
  if (!index || !SetPixelFormat(dc, index, &format)) return 12;
  ShowWindow(window, SW_SHOW);

  const GLfloat red[3] = {1, 0, 0}, green[3] = {0, 1, 0};
  const unsigned char blue[3] = {0, 0, 255}, yellow[3] = {255, 255, 0};
  HGLRC first = wglCreateContext(dc);
  if (!first || !wglMakeCurrent(dc, first)) return 13;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  DrawFrame(red, blue);
  if (!SwapBuffers(dc)) return 14;

  if (!wglMakeCurrent(nullptr, nullptr)) return 15;
  glClearColor(1, 1, 1, 1);
  if (!wglMakeCurrent(dc, first)) return 16;
  glClear(GL_COLOR_BUFFER_BIT);
  if (!SwapBuffers(dc)) return 17;

  // State that a new context does not inherit: with it, the third frame's
  // quad would fail the depth test or shrink to the bottom left.
  glDepthFunc(GL_GREATER);
  glEnable(GL_DEPTH_TEST);
  glViewport(0, 0, 64, 48);
  if (!wglMakeCurrent(nullptr, nullptr) || !wglDeleteContext(first)) return 18;

  HGLRC second = wglCreateContext(dc);
  if (!second || !wglMakeCurrent(dc, second)) return 19;
  DrawFrame(green, yellow);
  if (!SwapBuffers(dc)) return 20;
  wglMakeCurrent(nullptr, nullptr);
  if (!wglDeleteContext(second)) return 21;
  return 0;
}
