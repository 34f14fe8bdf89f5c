// Looks at a screenshot of the program's window (binary PPM) and says
// whether it shows the textured flag on the black clear colour: the
// texture's four corner colours as filled areas, not just the thin lines of
// the outlined far side, and black around the flag.
//
//   flag_shot_check <screenshot.ppm>
//
// Exit code 0 when it does; either way one line says what was found.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/flag_texture_colors.h"

namespace {

using flag_texture::Rgb;

// Filtering blends colours only along the edges between fields.
constexpr int kTolerance = 40;
// A filled field of the flag covers far more than this even when the flag
// is turned well away; the far side's outlines cover far less.
constexpr double kFilledShare = 0.005;
constexpr double kBlackShare = 0.15;
// Half the side of the solid block around a pixel that counts as filled.
constexpr int kBlock = 2;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

bool ReadPpm(const char* path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  if (!in || magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0) return false;
  in.get();
  image.rgb.resize(size_t(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
  return bool(in);
}

bool Near(const unsigned char* p, Rgb c) {
  return std::abs(p[0] - c.r) <= kTolerance && std::abs(p[1] - c.g) <= kTolerance &&
         std::abs(p[2] - c.b) <= kTolerance;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: flag_shot_check <screenshot.ppm>\n");
    return 2;
  }
  Image image;
  if (!ReadPpm(argv[1], image)) {
    std::printf("%s is not a binary PPM with 8-bit channels\n", argv[1]);
    return 2;
  }

  struct Corner {
    const char* name;
    Rgb colour;
    long count;
  } corners[] = {
      {"top-left", flag_texture::kTopLeft, 0},
      {"top-right", flag_texture::kTopRight, 0},
      {"bottom-left", flag_texture::kBottomLeft, 0},
      {"bottom-right", flag_texture::kBottomRight, 0},
  };
  // A pixel counts for a field only at the centre of a solid block of its
  // colour: the far side's one-pixel outlines never make one.
  const int w = image.width, h = image.height;
  auto pixel = [&](int x, int y) { return &image.rgb[(size_t(y) * w + x) * 3]; };
  long black = 0;
  const long total = long(w) * h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = pixel(x, y);
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
      if (x < kBlock || y < kBlock || x >= w - kBlock || y >= h - kBlock) continue;
      for (Corner& corner : corners) {
        bool solid = true;
        for (int dy = -kBlock; dy <= kBlock && solid; ++dy)
          for (int dx = -kBlock; dx <= kBlock && solid; ++dx)
            solid = Near(pixel(x + dx, y + dy), corner.colour);
        if (solid) ++corner.count;
      }
    }
  }

  // The flag turns about all three axes, so one corner may be off screen or
  // edge-on; three filled fields still tell a textured flag.
  int filled = 0;
  std::printf("black %.1f%%;", 100.0 * black / total);
  for (const Corner& corner : corners) {
    std::printf(" %s %.1f%%", corner.name, 100.0 * corner.count / total);
    if (corner.count >= kFilledShare * total) ++filled;
  }
  std::printf("\n");
  return filled >= 3 && black >= kBlackShare * total ? 0 : 1;
}
