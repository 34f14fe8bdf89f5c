#pragma once

#include "platform/win32.h"

// The pixel format the window asks for. Only these seven fields are
// written; the caller's record keeps whatever else it held (0 for
// g_pixelFormat, a global).
inline void DescribePixelFormat(PIXELFORMATDESCRIPTOR* format) {
  format->nSize = sizeof(PIXELFORMATDESCRIPTOR);
  format->nVersion = 1;
  format->dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format->iPixelType = PFD_TYPE_RGBA;
  // Deliberately 16 alpha bits and no colour bits, as the program has always
  // asked: ChoosePixelFormat takes both as wishes and still matches the
  // display's colour format, so the window gets the display's own.
  format->cAlphaBits = 16;
  format->cDepthBits = 16;
  format->iLayerType = PFD_MAIN_PLANE;
}
