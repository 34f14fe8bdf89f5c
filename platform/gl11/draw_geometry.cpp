#include "platform/gl11/draw_geometry.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace gl11 {
namespace {

constexpr size_t kFloats = backend::kFloatsPerVertex;

void Write(float* p, const ClipVertex& v) {
  std::memcpy(p, v.object, 3 * sizeof(float));
  p[3] = v.s;
  p[4] = v.t;
}

// A vertex's bits, for sharing by value: -0 and 0 stay apart, as two
// different inputs to the backend's transform.
struct Key {
  uint32_t bits[kFloats];
  bool operator==(const Key& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t h = 14695981039346656037ull;
    for (uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 32));
  }
};

}  // namespace

void DrawGeometry::Begin() {
  place_ = 0;
  extraCount_ = 0;
  triangleCount_ = 0;
  lineCount_ = 0;
}

uint32_t DrawGeometry::NewSlot(uint32_t place, v128_t first, float t) {
  const uint32_t slot = slots_++;
  if (vertices_.size() < size_t(slots_) * kFloats)
    vertices_.resize(std::max(vertices_.size() * 2, size_t(slots_) * kFloats));
  float* p = vertices_.data() + size_t(slot) * kFloats;
  wasm_v128_store(p, first);
  p[4] = t;
  if (place < slotOf_.size()) slotOf_[place] = slot | kFirst;
  else slotOf_.push_back(slot | kFirst);
  vertexChanged_ = wasm_i32x4_splat(-1);
  reshare_ = true;
  return slot;
}

uint32_t DrawGeometry::Extra(const ClipVertex& v) {
  if (extras_.size() < size_t(extraCount_ + 1) * kFloats)
    extras_.resize(std::max(extras_.size() * 2, size_t(extraCount_ + 1) * kFloats));
  Write(extras_.data() + size_t(extraCount_) * kFloats, v);
  return kExtra | extraCount_++;
}

DrawGeometry::Draw DrawGeometry::Finish() {
  // A stream shorter or longer than the last one leaves the places beyond
  // it unmatched.
  if (place_ != slotOf_.size()) reshare_ = true;
  const int vertexCount = static_cast<int>(slots_ + extraCount_);
  if (extraCount_) {
    // The extras go behind the slots, and their indices with them.
    if (vertices_.size() < size_t(vertexCount) * kFloats) vertices_.resize(size_t(vertexCount) * kFloats);
    std::copy_n(extras_.data(), size_t(extraCount_) * kFloats,
                vertices_.data() + size_t(slots_) * kFloats);
    for (std::vector<uint32_t>* list : {&triangles_, &lines_}) {
      const size_t count = list == &triangles_ ? triangleCount_ : lineCount_;
      for (size_t i = 0; i < count; ++i)
        if ((*list)[i] & kExtra) (*list)[i] = slots_ + ((*list)[i] & ~kExtra);
    }
  }
  Draw d;
  d.vertices = vertices_.data();
  d.vertexCount = vertexCount;
  d.verticesChanged = vertexCount != lastVertexCount_ || extraCount_ ||
                      wasm_v128_any_true(vertexChanged_);
  d.triangleIndices = static_cast<int>(triangleCount_);
  d.lineIndices = static_cast<int>(lineCount_);
  // The lines follow the triangles in the one list. With the counts of the
  // last draw and no index changed, the triangles' storage still holds that
  // draw's lines behind its triangles, and the backend's buffer holds the
  // same indices.
  // Up to 65,535 vertices, numbered 0 to 65,534: WebGL keeps 65,535 for
  // restarting a strip.
  d.indexSize = vertexCount <= 0xffff ? 2 : 4;
  d.indicesChanged = d.triangleIndices != lastTriangleIndices_ ||
                     d.lineIndices != lastLineIndices_ || d.indexSize != lastIndexSize_ ||
                     indexChanged_ || extraCount_;
  if (d.indicesChanged) {
    uint32_t* tail = Grow(&triangles_, &triangleCount_, lineCount_);
    std::copy_n(lines_.data(), lineCount_, tail);
    triangleCount_ -= lineCount_;
    if (d.indexSize == 2) {
      const size_t count = triangleCount_ + lineCount_;
      if (shortIndices_.size() < count) shortIndices_.resize(std::max(shortIndices_.size() * 2, count));
      std::copy_n(triangles_.data(), count, shortIndices_.data());
    }
  }
  d.indices = d.indexSize == 2 ? static_cast<const void*>(shortIndices_.data())
                               : static_cast<const void*>(triangles_.data());
  return d;
}

void DrawGeometry::AfterDraw() {
  lastVertexCount_ = static_cast<int>(slots_ + extraCount_);
  lastTriangleIndices_ = static_cast<int>(triangleCount_);
  lastLineIndices_ = static_cast<int>(lineCount_);
  lastIndexSize_ = slots_ + extraCount_ < 0xffff ? 2 : 4;
  vertexChanged_ = wasm_i32x4_splat(0);
  indexChanged_ = 0;
  if (reshare_) Reshare();
}

void DrawGeometry::Discard() {
  if (place_ != slotOf_.size()) reshare_ = true;
  if (reshare_) Reshare();
}

// Each place's vertex is in its slot; equal vertices get one slot again, in
// the order of their first places.
void DrawGeometry::Reshare() {
  std::unordered_map<Key, uint32_t, KeyHash> seen;
  seen.reserve(place_);
  std::vector<float> vertices;
  vertices.reserve(size_t(place_) * kFloats);
  std::vector<uint32_t> slotOf(place_);
  uint32_t slots = 0;
  for (uint32_t place = 0; place < place_; ++place) {
    const float* p = vertices_.data() + size_t(slotOf_[place] & ~kFirst) * kFloats;
    Key key;
    std::memcpy(key.bits, p, sizeof key.bits);
    const auto found = seen.emplace(key, slots);
    if (found.second) {
      ++slots;
      vertices.insert(vertices.end(), p, p + kFloats);
    }
    slotOf[place] = found.first->second | (found.second ? kFirst : 0);
  }
  vertices_ = std::move(vertices);
  slots_ = slots;
  slotOf_ = std::move(slotOf);
  reshare_ = false;
  // The backend's buffer holds the vertices in their old order.
  lastVertexCount_ = -1;
}

}  // namespace gl11
