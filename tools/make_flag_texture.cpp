// Writes the flag texture: a 256 × 256, 24-bit, bottom-up Windows bitmap
// with a 40-byte info header, of the picture in flag_picture.h.
//
//   make_flag_texture <output path>
//
// Built with the build machine's compiler in a cross build, so it uses the
// standard library only, and writes its one bitmap format itself rather than
// through the tests' writer.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "binary_output.h"
#include "flag_picture.h"

namespace {

using binary_output::Put16;
using binary_output::Put32;
using flag_picture::PixelAt;
using flag_texture::kSide;
using flag_texture::Rgb;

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
  return binary_output::WriteFile(argv[1], EncodeBitmap()) ? 0 : 1;
}
