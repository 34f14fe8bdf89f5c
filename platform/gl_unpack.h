// What GL reads of an image of RGB bytes (GL_RGB, GL_UNSIGNED_BYTE) at its
// default unpack alignment of 4, for every GL of ours that takes one: each
// row starts at a multiple of 4 bytes, and the last row ends with its last
// pixel, so a caller's buffer need not hold the padding after it.
#pragma once

#include <stddef.h>

namespace glunpack {

inline size_t RgbImageBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const size_t row = static_cast<size_t>(width) * 3;
  const size_t stride = (row + 3) & ~static_cast<size_t>(3);
  return stride * static_cast<size_t>(height - 1) + row;
}

}  // namespace glunpack
