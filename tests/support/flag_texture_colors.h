// The four corner colours of Data/quall.bmp as tools/make_flag_texture.cpp
// paints them (picture upright: top row at the top), each a solid block of at
// least kCornerBlock × kCornerBlock pixels.
#pragma once

#include <cstdint>

namespace flag_texture {

struct Rgb {
  uint8_t r, g, b;
};

constexpr int kSide = 256;
constexpr int kCornerBlock = 48;

constexpr Rgb kTopLeft{255, 0, 0};        // red
constexpr Rgb kTopRight{0, 255, 0};       // green
constexpr Rgb kBottomLeft{0, 0, 255};     // blue
constexpr Rgb kBottomRight{255, 255, 0};  // yellow

}  // namespace flag_texture
