// Writes the flag texture: a 256 × 256, 24-bit, bottom-up Windows bitmap
// with a 40-byte info header.
//
//   make_flag_texture <output path>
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
// standard library only, and writes its one bitmap format itself rather than
// through the tests' writer.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "flag_texture_colors.h"

namespace {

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

bool Inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// A block letter F in the top-right field.
bool InLetterF(int x, int y) {
  return Inside(x, y, kLetterLeft, kLetterTop, 154, kLetterBottom) ||  // stem
         Inside(x, y, kLetterLeft, kLetterTop, kLetterRight, 38) ||    // top bar
         Inside(x, y, kLetterLeft, 54, 180, 67);                        // middle bar
}

// Picture coordinates: x from the left, y from the top.
Rgb PixelAt(int x, int y) {
  if (Inside(x, y, kCrossLeft, 0, kCrossRight, kSide) || Inside(x, y, 0, kCrossTop, kSide, kCrossBottom))
    return flag_texture::kCross;
  if (InLetterF(x, y)) return flag_texture::kLetter;
  const bool left = x < kCrossLeft;
  const bool top = y < kCrossTop;
  if (top) return left ? flag_texture::kTopLeft : flag_texture::kTopRight;
  return left ? flag_texture::kBottomLeft : flag_texture::kBottomRight;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::vector<uint8_t> EncodeBitmap() {
  const uint32_t rowBytes = (kSide * 3 + 3) / 4 * 4;
  const uint32_t pixelBytes = rowBytes * kSide;
  const uint32_t pixelOffset = 14 + 40;

  std::vector<uint8_t> out;
  out.reserve(pixelOffset + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, pixelOffset + pixelBytes);
  Put32(out, 0);
  Put32(out, pixelOffset);

  Put32(out, 40);
  Put32(out, kSide);
  Put32(out, kSide);  // positive: bottom row first
  Put16(out, 1);      // planes
  Put16(out, 24);     // bits a pixel
  Put32(out, 0);      // BI_RGB
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dots an inch, in pixels a metre
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);

  for (int y = kSide - 1; y >= 0; --y) {
    const size_t rowStart = out.size();
    for (int x = 0; x < kSide; ++x) {
      const Rgb c = PixelAt(x, y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    while (out.size() - rowStart < rowBytes) out.push_back(0);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_flag_texture <output path>\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = EncodeBitmap();
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
