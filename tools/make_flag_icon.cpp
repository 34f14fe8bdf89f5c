// Writes the program's icon from the flag's picture (flag_picture.h):
//
//   make_flag_icon <output.ico>          Windows' icon file: the sizes
//       Explorer asks for, each 32-bit. Up to 48 px in the icon file's own
//       bitmap form (a 40-byte info header of twice the height, the colour
//       rows bottom-up, then a 1-bit AND mask), which every Windows reads;
//       256 × 256 as a PNG, as Windows has read it since Vista: the flag's
//       flat fields take a few kilobytes that way, not the 256 KiB of its
//       bitmap, which was most of flagdemo.exe.
//   make_flag_icon <theme folder> <side>...   a PNG of each side for a
//       freedesktop icon theme, as <folder>/<side>x<side>/apps/flagdemo.png;
//       the folders are there already.
//   make_flag_icon <output.png> <side>   one PNG of that side (the page's
//       icon).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "binary_output.h"
#include "flag_picture.h"
#include "png_file.h"

namespace {

using binary_output::Put16;
using binary_output::Put32;
using flag_texture::kSide;

constexpr int kSizes[] = {16, 24, 32, 48, 256};

struct Bgra {
  uint8_t b, g, r, a;
};

// Each icon pixel is the mean of the picture's pixels that it covers, so the
// cross and the letter stay where they are at every size.
std::vector<Bgra> Scaled(int size) {
  std::vector<Bgra> pixels;
  pixels.reserve(size_t(size) * size);
  for (int y = 0; y < size; ++y) {
    const int top = y * kSide / size, bottom = (y + 1) * kSide / size;
    for (int x = 0; x < size; ++x) {
      const int left = x * kSide / size, right = (x + 1) * kSide / size;
      unsigned r = 0, g = 0, b = 0, n = 0;
      for (int sy = top; sy < bottom; ++sy) {
        for (int sx = left; sx < right; ++sx) {
          const flag_texture::Rgb c = flag_picture::PixelAt(sx, sy);
          r += c.r;
          g += c.g;
          b += c.b;
          ++n;
        }
      }
      pixels.push_back(Bgra{uint8_t((b + n / 2) / n), uint8_t((g + n / 2) / n), uint8_t((r + n / 2) / n), 255});
    }
  }
  return pixels;
}

// The sizes from which Windows reads a PNG.
constexpr int kSmallestPng = 256;

std::vector<uint8_t> EncodeBitmapImage(int size) {
  const std::vector<Bgra> pixels = Scaled(size);
  const uint32_t maskRowBytes = (uint32_t(size) + 31) / 32 * 4;
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, uint32_t(size));
  Put32(out, uint32_t(size) * 2);  // the colour rows and the mask's together
  Put16(out, 1);                   // planes
  Put16(out, 32);                  // bits a pixel
  Put32(out, 0);                   // BI_RGB
  Put32(out, uint32_t(size) * uint32_t(size) * 4 + maskRowBytes * uint32_t(size));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const Bgra& p = pixels[size_t(y) * size + x];
      out.insert(out.end(), {p.b, p.g, p.r, p.a});
    }
  }
  // Every pixel opaque: the mask is all zeros.
  out.insert(out.end(), size_t(maskRowBytes) * size, 0);
  return out;
}

std::vector<uint8_t> EncodePngImage(int size) {
  std::vector<png_file::Rgba8> rgba;
  rgba.reserve(size_t(size) * size);
  for (const Bgra& p : Scaled(size)) rgba.push_back(png_file::Rgba8{p.r, p.g, p.b, p.a});
  return png_file::Encode(size, size, rgba);
}

std::vector<uint8_t> EncodeIcon() {
  constexpr uint32_t kCount = sizeof kSizes / sizeof kSizes[0];
  std::vector<std::vector<uint8_t>> images;
  for (int size : kSizes) images.push_back(size >= kSmallestPng ? EncodePngImage(size) : EncodeBitmapImage(size));

  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, kCount);
  uint32_t offset = 6 + 16 * kCount;
  for (uint32_t i = 0; i < kCount; ++i) {
    const uint8_t side = kSizes[i] == 256 ? 0 : uint8_t(kSizes[i]);  // 0 stands for 256
    out.insert(out.end(), {side, side, 0, 0});                        // no palette
    Put16(out, 1);                                                    // planes
    Put16(out, 32);                                                   // bits a pixel
    Put32(out, uint32_t(images[i].size()));
    Put32(out, offset);
    offset += uint32_t(images[i].size());
  }
  for (const std::vector<uint8_t>& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

bool EndsWith(const char* text, const char* suffix) {
  const size_t length = std::strlen(text), suffixLength = std::strlen(suffix);
  return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

std::vector<uint8_t> EncodePng(int size) {
  std::vector<png_file::Rgb8> rgb;
  rgb.reserve(size_t(size) * size);
  for (const Bgra& p : Scaled(size)) rgb.push_back(png_file::Rgb8{p.r, p.g, p.b});
  return png_file::Encode(size, size, rgb);
}

// A side given on the command line, or 0 after saying what is wrong with it.
int SideArgument(const char* text) {
  char* end = nullptr;
  const long side = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || side < 1 || side > kSide) {
    std::fprintf(stderr, "make_flag_icon: %s: a side is 1 to %d pixels\n", text, kSide);
    return 0;
  }
  return int(side);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && EndsWith(argv[1], ".ico")) return binary_output::WriteFile(argv[1], EncodeIcon()) ? 0 : 1;
  if (argc == 3 && EndsWith(argv[1], ".png")) {
    const int side = SideArgument(argv[2]);
    if (!side) return 2;
    return binary_output::WriteFile(argv[1], EncodePng(side)) ? 0 : 1;
  }
  if (argc >= 3 && !EndsWith(argv[1], ".ico")) {
    for (int i = 2; i < argc; ++i) {
      const int side = SideArgument(argv[i]);
      if (!side) return 2;
      const std::string path = std::string(argv[1]) + "/" + argv[i] + "x" + argv[i] + "/apps/flagdemo.png";
      if (!binary_output::WriteFile(path.c_str(), EncodePng(side))) return 1;
    }
    return 0;
  }
  std::fprintf(stderr,
               "usage: make_flag_icon <output.ico>\n       make_flag_icon <theme folder> <side>...\n"
               "       make_flag_icon <output.png> <side>\n");
  return 2;
}
