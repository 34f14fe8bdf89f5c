// The backend's calls as calls into webgl2.js.
#include "platform/gl11/backend.h"

#include <emscripten.h>


// clang-format off
EM_JS(void, flagdemo_webgl_clear, (int color, int depth, const float* rgba, float clearDepth), {
  FlagdemoWebGL.clear(color, depth, HEAPF32.subarray(rgba >> 2, (rgba >> 2) + 4), clearDepth);
});
EM_JS(void, flagdemo_webgl_viewport, (int x, int y, int width, int height), {
  FlagdemoWebGL.viewport(x, y, width, height);
});
// func crosses as a plain number: WebGL's constants have OpenGL's values, so no table is needed
// here.
EM_JS(void, flagdemo_webgl_depth_test, (int enabled, unsigned func), {
  FlagdemoWebGL.depthTest(enabled, func);
});
// Reads FlagdemoWebGL.gl directly, so the script must already hold a context when this runs.
EM_JS(int, flagdemo_webgl_max_texture_size, (), {
  return FlagdemoWebGL.gl.getParameter(FlagdemoWebGL.gl.MAX_TEXTURE_SIZE);
});
// Goes to FlagdemoPage and not to FlagdemoWebGL: this reports to the page and makes no GL call
// here.
EM_JS(void, flagdemo_webgl_texture_too_large, (int width, int height, int maxSize), {
  FlagdemoPage.textureTooLarge(width, height, maxSize);
});
// A WebGL texture is a JavaScript object, which C++ cannot hold, so the script hands out a number
// that the later calls pass back.
EM_JS(unsigned, flagdemo_webgl_create_texture, (), {
  return FlagdemoWebGL.createTexture();
});
// HEAPU8 counts bytes, so the address serves as the index unshifted and size is in bytes. The
// subarray is a view of the program's memory, not a copy. Null pixels stay null instead of
// becoming a view at address 0.
EM_JS(void, flagdemo_webgl_texture_image, (unsigned id, int width, int height, const uint8_t* pixels, size_t size), {
  FlagdemoWebGL.textureImage(id, width, height, pixels ? HEAPU8.subarray(pixels, pixels + size) : null);
});
EM_JS(void, flagdemo_webgl_texture_filters, (unsigned id, unsigned minFilter, unsigned magFilter), {
  FlagdemoWebGL.textureFilters(id, minFilter, magFilter);
});
// Typed arrays are indexed by element, so byte addresses are shifted: by 2 for floats and 32-bit
// indices, by 1 for 16-bit ones. A transform at address 4096 is the view from 1024 to 1040.
// Triangle and line indices share one array, so 6 and 8 of them make a view of 14. An indexSize
// other than 2 is read as 32-bit.
EM_JS(void, flagdemo_webgl_draw, (const float* vertices, int floats, const void* indices, int indexSize, int triangleIndices, int lineIndices, const float* transform, unsigned texture), {
  var count = triangleIndices + lineIndices;
  FlagdemoWebGL.draw(vertices ? HEAPF32.subarray(vertices >> 2, (vertices >> 2) + floats) : null,
                     !indices ? null : indexSize == 2 ? HEAPU16.subarray(indices >> 1, (indices >> 1) + count)
                                                      : HEAPU32.subarray(indices >> 2, (indices >> 2) + count),
                     indexSize, triangleIndices, lineIndices,
                     HEAPF32.subarray(transform >> 2, (transform >> 2) + 16), texture);
});
// clang-format on

namespace gl11 {
namespace backend {

// rgba must point at four floats, since the glue views exactly that many; the two flags cross as 0
// or 1.
void Clear(bool color, bool depth, const float rgba[4], float clearDepth) {
  flagdemo_webgl_clear(color, depth, rgba, clearDepth);
}
void SetViewport(int x, int y, int width, int height) { flagdemo_webgl_viewport(x, y, width, height); }
void SetDepthTest(bool enabled, unsigned func) { flagdemo_webgl_depth_test(enabled, func); }
int MaxTextureSize() { return flagdemo_webgl_max_texture_size(); }
void TextureTooLarge(int width, int height, int maxSize) {
  flagdemo_webgl_texture_too_large(width, height, maxSize);
}
unsigned CreateTexture() { return flagdemo_webgl_create_texture(); }
void TextureImage(unsigned texture, int width, int height, const uint8_t* pixels, size_t size) {
  flagdemo_webgl_texture_image(texture, width, height, pixels, size);
}
void TextureFilters(unsigned texture, unsigned minFilter, unsigned magFilter) {
  flagdemo_webgl_texture_filters(texture, minFilter, magFilter);
}
void Draw(const float* vertices, int vertexCount, bool uploadVertices, const void* indices,
          int indexSize, int triangleIndices, int lineIndices, bool uploadIndices,
          const float transform[16], unsigned texture) {
  // Null tells the script that there is nothing new to upload; the counts still cross, as does the
  // transform, which goes with every draw.
  flagdemo_webgl_draw(uploadVertices ? vertices : nullptr, vertexCount * kFloatsPerVertex,
                      uploadIndices ? indices : nullptr, indexSize, triangleIndices, lineIndices,
                      transform, texture);
}

}  // namespace backend
}  // namespace gl11
