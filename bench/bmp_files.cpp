#include "bench/bmp_files.h"

#include "tests/support/bmp_writer.h"

namespace bench {
namespace {

using bmp_writer::Picture;
using bmp_writer::Rgb;

// Deterministic, so every run decodes the same bytes.
struct Random {
  uint32_t state = 0x2545F491u;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  Rgb Colour() {
    const uint32_t v = Next();
    return Rgb{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
  }
};

// Masks that are not the default order, so the decoder cannot take the
// plain BGR path.
constexpr uint32_t kRedMask = 0x000000FF;
constexpr uint32_t kGreenMask = 0x0000FF00;
constexpr uint32_t kBlueMask = 0x00FF0000;

Picture Noise(int side, Random& random) {
  Picture p(side, side);
  for (Rgb& c : p.pixels) c = random.Colour();
  return p;
}

std::vector<Rgb> Colours256(Random& random) {
  std::vector<Rgb> colours(256);
  for (Rgb& c : colours) c = random.Colour();
  return colours;
}

Picture PaletteNoise(int side, Random& random) {
  const std::vector<Rgb> colours = Colours256(random);
  Picture p(side, side);
  for (Rgb& c : p.pixels) c = colours[random.Next() >> 24];
  return p;
}

// Runs of one colour (1 to 32 pixels) between stretches of single pixels
// (3 to 40), so the encoder writes both kinds of code.
Picture Runs(int side, Random& random) {
  const std::vector<Rgb> colours = Colours256(random);
  Picture p(side, side);
  for (int y = 0; y < side; ++y) {
    int x = 0;
    while (x < side) {
      const uint32_t r = random.Next();
      const bool run = r % 4 != 0;
      const int length = run ? 1 + int(r >> 8) % 32 : 3 + int(r >> 8) % 38;
      for (int end = x + length < side ? x + length : side; x < end; ++x)
        p.at(x, y) = colours[run ? r >> 24 : random.Next() >> 24];
    }
  }
  return p;
}

}  // namespace

std::vector<uint8_t> MakeBmp(BmpKind kind, int side) {
  using namespace bmp_writer;
  Random random;
  switch (kind) {
    case BmpKind::kBgr24:
      return EncodeBmp(Noise(side, random), MakeFormat(40, 24));
    case BmpKind::kPalette8:
      return EncodeBmp(PaletteNoise(side, random), MakeFormat(40, 8));
    case BmpKind::kBitFields32:
      return EncodeBmp(Noise(side, random),
                       MakeFormat(40, 32, kBitFields, false, kRedMask, kGreenMask, kBlueMask));
    case BmpKind::kRle8:
      return EncodeBmp(Runs(side, random), MakeFormat(40, 8, kRle8));
  }
  return {};
}

}  // namespace bench
