// The GL 1.1 subset's backend for its tests: every call kept, nothing drawn.
#pragma once

#include <cstddef>
#include <vector>

namespace recording_backend {

struct Draw {
  std::vector<float> vertices;  // as the subset passed them
  float transform[16] = {};
  int triangleVertices = 0;
  int lineVertices = 0;
  unsigned texture = 0;
  bool unchanged = false;
};

struct Upload {
  unsigned texture = 0;
  int width = 0, height = 0;
  size_t size = 0;
};

struct Log {
  std::vector<Draw> draws;
  std::vector<Upload> uploads;
  int clears = 0;
  int viewportCalls = 0;
  int viewport[4] = {};
  unsigned texturesCreated = 0;
};

Log& log();
void Reset();

}  // namespace recording_backend
