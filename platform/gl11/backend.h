// What the GL 1.1 subset asks of the rasteriser beneath it. The page's
// WebGL 2 implements it (platform/web/webgl2_backend.cpp over webgl2.js);
// the subset's tests record it (tests/gl11/recording_backend.cpp).
// Everything here works on the context that wglMakeCurrent made current.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace gl11 {
namespace backend {

// Floats per vertex that Draw takes: object coordinates x, y, z, then s, t.
constexpr int kFloatsPerVertex = 5;

void Clear(bool color, bool depth, const float rgba[4], float clearDepth);
void SetViewport(int x, int y, int width, int height);
void SetDepthTest(bool enabled, unsigned func);

// GL_MAX_TEXTURE_SIZE: the widest and tallest image a texture may have.
int MaxTextureSize();

// Texture objects of the backend, numbered from 1.
unsigned CreateTexture();
// RGB bytes, rows starting at multiples of 4; null leaves the image undefined.
void TextureImage(unsigned texture, int width, int height, const uint8_t* pixels, size_t size);
void TextureFilters(unsigned texture, unsigned minFilter, unsigned magFilter);

// The triangles, then the lines, each vertex taken to clip coordinates by
// transform (column-major): vertices holds (triangleVertices + lineVertices)
// × kFloatsPerVertex floats. unchanged: they are the last draw's in this
// context, bit for bit, so the buffer already holds them and nothing is
// uploaded (the program sends the same flag again every other frame).
// texture 0 draws untextured (white, the current colour that is never
// changed).
void Draw(const float* vertices, int triangleVertices, int lineVertices, const float transform[16],
          unsigned texture, bool unchanged);

}  // namespace backend
}  // namespace gl11
