#include "scene/flag_grid.h"
#include "scene/scene.h"

GLfloat g_angleX;
GLfloat g_angleY;
GLfloat g_angleZ;

namespace {

constexpr int kQuadsPerSide = kGridSide - 1;

// i / 44 in double, rounded once to single precision.
inline GLfloat TexCoord(int index) {
  return static_cast<GLfloat>(static_cast<double>(index) / kQuadsPerSide);
}

inline void Vertex(int column, int row) {
  glVertex3f(GridAt(column, row, 0), GridAt(column, row, 1), GridAt(column, row, 2));
}

}  // namespace

void RenderFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -12.0f);
  glRotatef(g_angleX, 1.0f, 0.0f, 0.0f);
  glRotatef(g_angleY, 0.0f, 1.0f, 0.0f);
  glRotatef(g_angleZ, 0.0f, 0.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, g_textureName[0]);

  // The quads wind clockwise as first seen, so the side facing the viewer
  // at the start is the back face: filled, and the far side outlined.
  glPolygonMode(GL_BACK, GL_FILL);
  glPolygonMode(GL_FRONT, GL_LINE);

  glBegin(GL_QUADS);
  for (int i = 0; i < kQuadsPerSide; ++i) {
    for (int j = 0; j < kQuadsPerSide; ++j) {
      const GLfloat s0 = TexCoord(i);
      const GLfloat t0 = TexCoord(j);
      const GLfloat s1 = TexCoord(i + 1);
      const GLfloat t1 = TexCoord(j + 1);
      glTexCoord2f(s0, t0);
      Vertex(i, j);
      glTexCoord2f(s0, t1);
      Vertex(i, j + 1);
      glTexCoord2f(s1, t1);
      Vertex(i + 1, j + 1);
      glTexCoord2f(s1, t0);
      Vertex(i + 1, j);
    }
  }
  glEnd();

  ShiftWave();
  g_angleX += 0.3f;
  g_angleY += 0.2f;
  g_angleZ += 0.4f;
}
