// The flag scene as the shell sees it. Every function expects the window's
// rendering context to be current on the calling thread.
#pragma once

#include "platform/bitmap/glaux.h"
#include "platform/win32.h"

// Entry 0 names the flag's texture object.
extern GLuint g_textureName[1];

// The loaded bitmap's record (record and pixels in one block). Kept for the
// whole run on purpose and never released; held here so that it stays
// reachable rather than looking lost to leak checkers. Null until loaded.
extern AUX_RGBImageRec* g_textureImage;

// Rotation angles in degrees; running single-precision sums, never reduced.
extern GLfloat g_angleX;
extern GLfloat g_angleY;
extern GLfloat g_angleZ;

// Loads Data/quall.bmp into the one texture object. Ends the process with
// exit code 1, making no further GL call, when the bitmap cannot be loaded.
void LoadFlagTexture();

// Texture, fixed GL state, projection for the client size, then the grid.
// Leaves GL_MODELVIEW current.
void SetupScene(int width, int height);

// Viewport and projection for a new client size. Leaves GL_MODELVIEW current.
void ResizeScene(int width, int height);

// Draws one frame into the back buffer and advances the animation one step.
void RenderFrame();
