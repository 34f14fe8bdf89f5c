#include "gl11/recording_backend.h"

#include <cstdint>

#include "platform/gl11/backend.h"

namespace recording_backend {

Log& log() {
  static Log l;
  return l;
}

void Reset() { log() = Log{}; }

}  // namespace recording_backend

namespace gl11 {
namespace backend {

using recording_backend::log;

void Clear(bool color, bool depth, const float* rgba, float clearDepth) {
  recording_backend::Clear c;
  c.color = color;
  c.depth = depth;
  for (int i = 0; i < 4; ++i) c.rgba[i] = rgba[i];
  c.depthValue = clearDepth;
  log().clears.push_back(c);
}

void SetViewport(int x, int y, int width, int height) {
  ++log().viewportCalls;
  log().viewport[0] = x;
  log().viewport[1] = y;
  log().viewport[2] = width;
  log().viewport[3] = height;
}

void SetDepthTest(bool enabled, unsigned func) {
  log().depthTest = enabled;
  log().depthFunc = func;
}

int MaxTextureSize() { return recording_backend::kMaxTextureSize; }

unsigned CreateTexture() {
  const unsigned name = static_cast<unsigned>(log().textures.size()) + 1;
  log().textures[name] = recording_backend::Texture{};
  return name;
}

void TextureImage(unsigned texture, int width, int height, const uint8_t*, size_t size) {
  log().uploads.push_back({texture, width, height, size});
}

void TextureFilters(unsigned texture, unsigned minFilter, unsigned magFilter) {
  log().textures.at(texture) = recording_backend::Texture{minFilter, magFilter};
}

void Draw(const float* vertices, int triangleVertices, int lineVertices, const float transform[16],
          unsigned texture, bool unchanged) {
  recording_backend::Draw d;
  for (int i = 0; i < 16; ++i) d.transform[i] = transform[i];
  d.vertices.assign(vertices, vertices + (triangleVertices + lineVertices) * kFloatsPerVertex);
  d.triangleVertices = triangleVertices;
  d.lineVertices = lineVertices;
  d.texture = texture;
  d.unchanged = unchanged;
  log().draws.push_back(d);
}

}  // namespace backend
}  // namespace gl11
