// The colours of Data/quall.bmp, for the tool that paints it and for the
// tests that look for them on screen. Picture upright: top row at the top.
// Each field keeps a solid block of at least kCornerBlock × kCornerBlock
// pixels in its corner that neither the cross nor the letter touches.
//
// The texture tool is built with the build machine's compiler in a cross
// build, so this header uses the standard library only.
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
constexpr Rgb kCross{255, 255, 255};      // white
constexpr Rgb kLetter{0, 0, 0};           // black

}  // namespace flag_texture
