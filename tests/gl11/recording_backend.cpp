/*
 * Stands in for the real backend by noting in one shared log what each call passed, so a test can
 * read it back. Draw also keeps vertex and index contents from one call to the next and expands
 * each draw from what they hold at that moment, so an upload wrongly skipped shows up as wrong
 * vertices or a fault. Reset must run between tests, or earlier calls and buffer contents carry
 * over.
 */
#include "gl11/recording_backend.h"

#include <cstdint>

#include "platform/gl11/backend.h"

namespace recording_backend {

Log& log() {
  static Log l;
  return l;
}

// Assigns in place: a reference from log() stays valid, but one to an element of its vectors or
// map does not.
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

void TextureTooLarge(int width, int height, int maxSize) {
  // No texture name is passed, so it is 0, and the limit travels in the size field.
  log().refused.push_back({0, width, height, static_cast<size_t>(maxSize)});
}

unsigned CreateTexture() {
  // Nothing erases single textures, so size plus one is unused; 0 stays free to mean no texture.
  const unsigned name = static_cast<unsigned>(log().textures.size()) + 1;
  log().textures[name] = recording_backend::Texture{};
  return name;
}

void TextureImage(unsigned texture, int width, int height, const uint8_t*, size_t size) {
  log().uploads.push_back({texture, width, height, size});
}

void TextureFilters(unsigned texture, unsigned minFilter, unsigned magFilter) {
  // at() throws for a name that CreateTexture has not made since the last Reset.
  log().textures.at(texture) = recording_backend::Texture{minFilter, magFilter};
}

void Draw(const float* vertices, int vertexCount, bool uploadVertices, const void* indices,
          int indexSize, int triangleIndices, int lineIndices, bool uploadIndices,
          const float transform[16], unsigned texture) {
  auto& l = log();
  if (uploadVertices) l.vertexBuffer.assign(vertices, vertices + vertexCount * kFloatsPerVertex);
  if (uploadIndices) {
    const int count = triangleIndices + lineIndices;
    l.indexBuffer.clear();
    for (int i = 0; i < count; ++i)
      l.indexBuffer.push_back(indexSize == 2 ? static_cast<const uint16_t*>(indices)[i]
                                             : static_cast<const uint32_t*>(indices)[i]);
    l.indexSize = indexSize;
  }
  // The buffer's indices are read as what they were sent as.
  if (indexSize != l.indexSize) ++l.faults;
  recording_backend::Draw d;
  for (int i = 0; i < 16; ++i) d.transform[i] = transform[i];
  d.triangleVertices = triangleIndices;
  d.lineVertices = lineIndices;
  d.texture = texture;
  d.vertexCount = vertexCount;
  d.indexSize = indexSize;
  d.uploadedVertices = uploadVertices;
  d.uploadedIndices = uploadIndices;
  const size_t held = l.vertexBuffer.size() / kFloatsPerVertex;
  // Leftovers from a larger earlier draw are fine; too little data counts one fault and leaves the
  // draw without vertices.
  if (l.indexBuffer.size() < size_t(triangleIndices + lineIndices) || held < size_t(vertexCount)) {
    ++l.faults;
  } else {
    for (int i = 0; i < triangleIndices + lineIndices; ++i) {
      const uint32_t index = l.indexBuffer[i];
      // WebGL 2 always restarts primitives at the largest index of its
      // type: a two-byte 65535 names no vertex.
      if (index >= uint32_t(vertexCount) || (l.indexSize == 2 && index == 0xffff)) {
        ++l.faults;
        // A skipped index leaves the draw's vertices shorter than its counts say: with vertexCount
        // 4, index 4 is a fault and adds nothing.
        continue;
      }
      const float* v = l.vertexBuffer.data() + index * kFloatsPerVertex;
      d.vertices.insert(d.vertices.end(), v, v + kFloatsPerVertex);
    }
  }
  l.draws.push_back(d);
}

}  // namespace backend
}  // namespace gl11
