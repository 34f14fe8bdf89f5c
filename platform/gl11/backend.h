// What the GL 1.1 subset asks of the rasteriser beneath it. The page's
// WebGL 2 implements it (platform/web/webgl2_backend.cpp over webgl2.js);
// any other rasteriser fills in the same functions.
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
// glTexImage2D refused an image of that size for passing MaxTextureSize
// (GL_INVALID_VALUE, which the program never reads): what a GL's debug
// output would report, so that the backend's user can say why the flag is
// white.
void TextureTooLarge(int width, int height, int maxSize);

// Texture objects of the backend, numbered from 1.
unsigned CreateTexture();
// RGB bytes, rows starting at multiples of 4; null leaves the image undefined.
void TextureImage(unsigned texture, int width, int height, const uint8_t* pixels, size_t size);
void TextureFilters(unsigned texture, unsigned minFilter, unsigned magFilter);

// One draw. vertices: vertexCount × kFloatsPerVertex floats, each vertex
// taken to clip coordinates by transform (column-major). indices: the
// triangles' (triangleIndices, three a triangle), then the lines'
// (lineIndices, two a line), into vertices, each an unsigned integer of
// indexSize bytes (2 or 4). uploadVertices, uploadIndices:
// false when they are the last draw's in this context, bit for bit, so that
// the backend's buffers already hold them and nothing is sent (the program
// sends the same flag again every other frame, and the same quads every
// frame). texture 0 draws untextured (white, the current colour that is
// never changed).
void Draw(const float* vertices, int vertexCount, bool uploadVertices, const void* indices,
          int indexSize, int triangleIndices, int lineIndices, bool uploadIndices,
          const float transform[16], unsigned texture);

}  // namespace backend
}  // namespace gl11
