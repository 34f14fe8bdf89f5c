// The GL 1.1 subset's backend for its tests: every call kept, nothing drawn.
// Its state starts as WebGL's does, so that a test sees what the subset
// leaves to the backend's defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/win32.h"

namespace recording_backend {

// A draw as the backend's buffers make it: each triangle's three vertices,
// then each line's two, kFloatsPerVertex floats each, taken from what the
// buffers held after the draw's uploads, whichever were skipped.
struct Draw {
  std::vector<float> vertices;
  float transform[16] = {};
  int triangleVertices = 0;
  int lineVertices = 0;
  unsigned texture = 0;
  int vertexCount = 0;  // distinct vertices, as passed
  int indexSize = 0;
  bool uploadedVertices = false;
  bool uploadedIndices = false;
};

struct Upload {
  unsigned texture = 0;
  int width = 0, height = 0;
  size_t size = 0;
};

// A backend texture's filters: those of a new WebGL texture until set.
struct Texture {
  unsigned minFilter = GL_NEAREST_MIPMAP_LINEAR;
  unsigned magFilter = GL_LINEAR;
};

struct Clear {
  bool color = false, depth = false;
  float rgba[4] = {};
  float depthValue = 0;
};

struct Log {
  std::vector<Draw> draws;
  std::vector<Upload> uploads;
  // Images refused for passing kMaxTextureSize: width, height, limit.
  std::vector<Upload> refused;
  std::vector<Clear> clears;
  int viewportCalls = 0;
  int viewport[4] = {};
  bool depthTest = false;
  unsigned depthFunc = GL_LESS;
  // By backend name, from 1 in the order made.
  std::map<unsigned, Texture> textures;
  // What the backend's buffers hold.
  std::vector<float> vertexBuffer;
  std::vector<uint32_t> indexBuffer;
  int indexSize = 0;
  // Draws whose counts or indices reached past what the buffers held, or
  // that used WebGL's primitive restart index as a vertex's.
  int faults = 0;
};

// GL_MAX_TEXTURE_SIZE as the backend reports it.
constexpr int kMaxTextureSize = 1024;

Log& log();
void Reset();

}  // namespace recording_backend
