// A glBegin/glEnd's geometry as the backend draws it: each distinct vertex
// once, and the indices of the triangles and lines into them, so that the
// backend transforms a vertex that four quads share once, and uploads
// nothing that the last draw already sent.
//
// Vertices are matched by their place in the call stream: the vertex at
// place k was equal, in the last draw, to the vertex in slot slotOf[k]. If it
// still is, that slot serves; the first place that uses a slot writes it
// (marked in slotOf by kFirst).
// A vertex that no longer matches gets a slot of its own (the draw stays
// exact), and after the draw the sharing is worked out again by value. A
// program that draws the same mesh each frame, as immediate-mode programs
// do, pays for that once.
#pragma once

#include <stdint.h>
#include <wasm_simd128.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/gl11/backend.h"
#include "platform/gl11/vertex_math.h"

namespace gl11 {

class DrawGeometry {
 public:
  // What Finish gives the backend; valid until the next Begin.
  struct Draw {
    const float* vertices;  // vertexCount × backend::kFloatsPerVertex
    int vertexCount;
    bool verticesChanged;    // from the last draw's, bit for bit
    // The triangles' indices, then the lines', of indexSize bytes each: 2
    // while the vertices fit, half the bytes to send and to read.
    const void* indices;
    int indexSize;
    int triangleIndices;
    int lineIndices;
    bool indicesChanged;
  };

  // The backend's buffers hold nothing yet (a new context).
  void Reset() { *this = DrawGeometry{}; }
  void Begin();
  // The index of the vertex at the next place of the call stream: object
  // coordinates x, y, z, texture coordinates s, t.
  uint32_t Place(float x, float y, float z, float s, float t);
  // A vertex with no place in the stream: one that clipping made.
  uint32_t Extra(const ClipVertex& v);
  // A convex polygon filled: the fan of its triangles, as GL splits it.
  void Fan(const uint32_t* index, int count) {
    uint32_t* p = Grow(&triangles_, &triangleCount_, size_t(3) * (count - 2));
    for (int i = 1; i + 1 < count; ++i, p += 3) {
      Put(p, index[0]);
      Put(p + 1, index[i]);
      Put(p + 2, index[i + 1]);
    }
  }
  // A polygon outlined: each edge whose vertex has its edge flag, from that
  // vertex to the next, in the polygon's own direction.
  void Outline(const ClipVertex* v, const uint32_t* index, int count) {
    int edges = 0;
    for (int i = 0; i < count; ++i) edges += v[i].edge;
    uint32_t* p = Grow(&lines_, &lineCount_, size_t(2) * edges);
    for (int i = 0; i < count; ++i) {
      if (!v[i].edge) continue;
      Put(p, index[i]);
      Put(p + 1, index[i + 1 < count ? i + 1 : 0]);
      p += 2;
    }
  }
  bool Empty() const { return triangleCount_ + lineCount_ == 0; }
  Draw Finish();
  // Once the backend has the draw: ready for the next one.
  void AfterDraw();
  // Instead of Finish, when nothing is drawn: the backend keeps what it
  // has, and the changes seen so far count for the next draw.
  void Discard();

 private:
  static constexpr uint32_t kExtra = 0x80000000u;
  static constexpr uint32_t kFirst = 0x80000000u;

  // Storage only grows, so that a frame costs no allocation, and it holds
  // the last draw's values where a new draw writes its own: each write notes
  // whether its bits differ, so an unchanged draw is known without a pass.
  static uint32_t* Grow(std::vector<uint32_t>* storage, size_t* used, size_t count) {
    if (*used + count > storage->size())
      storage->resize(std::max<size_t>({storage->size() * 2, *used + count, 1024}));
    uint32_t* p = storage->data() + *used;
    *used += count;
    return p;
  }
  void Put(uint32_t* p, uint32_t index) {
    indexChanged_ |= *p ^ index;
    *p = index;
  }
  uint32_t NewSlot(uint32_t place, v128_t first, float t);
  void Reshare();

  std::vector<float> vertices_;  // by slot, then the extras at Finish
  uint32_t slots_ = 0;
  std::vector<uint32_t> slotOf_;  // by place, as of the last draw
  uint32_t place_ = 0;
  bool reshare_ = false;
  std::vector<float> extras_;
  uint32_t extraCount_ = 0;
  v128_t vertexChanged_ = wasm_i32x4_splat(0);

  std::vector<uint32_t> triangles_;  // then the lines, copied behind them
  size_t triangleCount_ = 0;
  std::vector<uint32_t> lines_;
  size_t lineCount_ = 0;
  uint32_t indexChanged_ = 0;
  std::vector<uint16_t> shortIndices_;

  // The last draw's counts; -1 until the backend has had one.
  int lastVertexCount_ = -1;
  int lastTriangleIndices_ = -1;
  int lastLineIndices_ = -1;
  int lastIndexSize_ = 0;
};

static_assert(backend::kFloatsPerVertex == 5, "a backend vertex is x, y, z, s, t");

inline uint32_t DrawGeometry::Place(float x, float y, float z, float s, float t) {
  const uint32_t place = place_++;
  const v128_t first = wasm_f32x4_make(x, y, z, s);
  if (place < slotOf_.size()) {
    const uint32_t entry = slotOf_[place];
    const uint32_t slot = entry & ~kFirst;
    float* p = vertices_.data() + size_t(slot) * backend::kFloatsPerVertex;
    const v128_t last = wasm_f32x4_make(t, 0, 0, 0);
    const v128_t difference = wasm_v128_or(wasm_v128_xor(first, wasm_v128_load(p)),
                                           wasm_v128_xor(last, wasm_v128_load32_zero(p + 4)));
    if (entry & kFirst) {
      vertexChanged_ = wasm_v128_or(vertexChanged_, difference);
      wasm_v128_store(p, first);
      p[4] = t;
      return slot;
    }
    if (!wasm_v128_any_true(difference)) return slot;
  }
  return NewSlot(place, first, t);
}

}  // namespace gl11
