// The flag's picture, one pixel at a time, shared by the tools that write
// the texture and the program's icon so that both show the same drawing.
//
// The picture is a white Nordic cross, set towards the hoist (left), over
// four fields of pure colour (red, green / blue, yellow) with a black letter
// F in the top-right field; flag_texture_colors.h holds the colours. The F
// reads correctly only when the picture is upright and not mirrored, and the
// cross's offset tells left from right as well, so a screenshot shows the
// texture's orientation at a glance. Every field keeps a solid block in its
// corner that nothing else touches, for tests that look for the colours
// after perspective and filtering.
//
// Built with the build machine's compiler in a cross build, so it uses the
// standard library only.
#pragma once

#include "flag_texture_colors.h"

namespace flag_picture {

using flag_texture::kSide;
using flag_texture::Rgb;

// The cross, in pixels from the left and from the top.
constexpr int kCrossLeft = 88, kCrossRight = 120;
constexpr int kCrossTop = 112, kCrossBottom = 144;
static_assert(kCrossLeft >= flag_texture::kCornerBlock && kSide - kCrossRight >= flag_texture::kCornerBlock &&
                  kCrossTop >= flag_texture::kCornerBlock && kSide - kCrossBottom >= flag_texture::kCornerBlock,
              "the cross keeps clear of the corner blocks");

// The letter's bounds, from the left and from the top.
constexpr int kLetterLeft = 140, kLetterRight = 192;
constexpr int kLetterTop = 24, kLetterBottom = 96;
static_assert(kLetterLeft >= kCrossRight && kLetterBottom <= kCrossTop, "the letter sits in the top-right field");
static_assert(kSide - kLetterRight >= flag_texture::kCornerBlock, "the letter keeps clear of the corner block");

inline bool Inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// A block letter F in the top-right field.
inline bool InLetterF(int x, int y) {
  return Inside(x, y, kLetterLeft, kLetterTop, 154, kLetterBottom) ||  // stem
         Inside(x, y, kLetterLeft, kLetterTop, kLetterRight, 38) ||    // top bar
         Inside(x, y, kLetterLeft, 54, 180, 67);                        // middle bar
}

// Picture coordinates: x from the left, y from the top, both below kSide.
inline Rgb PixelAt(int x, int y) {
  if (Inside(x, y, kCrossLeft, 0, kCrossRight, kSide) || Inside(x, y, 0, kCrossTop, kSide, kCrossBottom))
    return flag_texture::kCross;
  if (InLetterF(x, y)) return flag_texture::kLetter;
  const bool left = x < kCrossLeft;
  const bool top = y < kCrossTop;
  if (top) return left ? flag_texture::kTopLeft : flag_texture::kTopRight;
  return left ? flag_texture::kBottomLeft : flag_texture::kBottomRight;
}

}  // namespace flag_picture
