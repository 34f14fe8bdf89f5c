#include "platform/bitmap/glaux.h"
#include "scene/flag_grid.h"
#include "scene/scene.h"

GLuint g_textureName[1];
AUX_RGBImageRec* g_textureImage;

namespace {

const char kTexturePath[] = "Data/quall.bmp";
constexpr GLdouble kFieldOfView = 45.0;
// The single-precision 0.1 widened, not the double nearest 0.1.
constexpr GLdouble kNearPlane = static_cast<GLdouble>(0.1f);
constexpr GLdouble kFarPlane = 100.0;

// Identity first, so the projection never accumulates across resizes.
void SetProjection(int width, int height) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(kFieldOfView,
                 static_cast<GLdouble>(width) / static_cast<GLdouble>(height),
                 kNearPlane, kFarPlane);
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace

void LoadFlagTexture() {
  // The GL keeps its own copy of the pixels; the record stays with the scene.
  AUX_RGBImageRec* image = auxDIBImageLoadA(kTexturePath);
  if (!image) ExitProcess(1);
  g_textureImage = image;

  glGenTextures(1, &g_textureName[0]);
  glBindTexture(GL_TEXTURE_2D, g_textureName[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // Internal format 3 is the GL 1.0 component count, not an enumerant.
  glTexImage2D(GL_TEXTURE_2D, 0, 3, image->sizeX, image->sizeY, 0, GL_RGB,
               GL_UNSIGNED_BYTE, image->data);
}

void SetupScene(int width, int height) {
  LoadFlagTexture();
  glEnable(GL_TEXTURE_2D);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glDepthFunc(GL_LESS);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  // The viewport stays the one the GL gave the window's client area.
  SetProjection(width, height == 0 ? 1 : height);
  InitFlagGrid();
}

void ResizeScene(int width, int height) {
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  SetProjection(width, height);
}
