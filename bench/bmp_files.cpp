#include "bench/bmp_files.h"

#include <cstring>

namespace bench {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// Deterministic, so every run decodes the same bytes.
struct Random {
  uint32_t state = 0x2545F491u;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

constexpr uint32_t kRedMask = 0x000000FF;
constexpr uint32_t kGreenMask = 0x0000FF00;
constexpr uint32_t kBlueMask = 0x00FF0000;

}  // namespace

std::vector<uint8_t> MakeBmp(BmpKind kind, int side) {
  const bool bitFields = kind == BmpKind::kBitFields32;
  const bool indexed = kind == BmpKind::kPalette8 || kind == BmpKind::kRle8;
  const uint16_t bitCount = kind == BmpKind::kBgr24 ? 24 : bitFields ? 32 : 8;
  const uint32_t compression = kind == BmpKind::kRle8 ? 1 : bitFields ? 3 : 0;

  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 0);  // file size, patched below
  Put32(out, 0);
  Put32(out, 0);  // pixel offset, patched below
  Put32(out, 40);
  Put32(out, uint32_t(side));
  Put32(out, uint32_t(side));
  Put16(out, 1);
  Put16(out, bitCount);
  Put32(out, compression);
  Put32(out, 0);  // image size, patched below
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, indexed ? 256 : 0);
  Put32(out, 0);
  if (bitFields) {
    Put32(out, kRedMask);
    Put32(out, kGreenMask);
    Put32(out, kBlueMask);
  }
  Random random;
  if (indexed)
    for (int i = 0; i < 256; ++i) Put32(out, random.Next() & 0xFFFFFF);
  const size_t pixelOffset = out.size();
  Patch32(out, 10, uint32_t(pixelOffset));

  const size_t rowBytes = (size_t(side) * bitCount / 8 + 3) & ~size_t{3};
  if (kind != BmpKind::kRle8) {
    out.resize(pixelOffset + rowBytes * size_t(side));
    uint8_t* p = out.data() + pixelOffset;
    for (size_t n = 0; n < rowBytes * size_t(side); n += 4) {
      const uint32_t v = random.Next();
      std::memcpy(p + n, &v, 4);
    }
  } else {
    for (int y = 0; y < side; ++y) {
      int x = 0;
      while (x < side) {
        const uint32_t r = random.Next();
        const int left = side - x;
        if (r % 4 != 0) {
          int run = 1 + int(r >> 8) % 32;
          if (run > left) run = left;
          out.push_back(uint8_t(run));
          out.push_back(uint8_t(r >> 16));
          x += run;
        } else {
          int literal = 3 + int(r >> 8) % 38;
          if (literal > left) literal = left;
          if (literal < 3) {
            out.push_back(uint8_t(literal));
            out.push_back(uint8_t(r >> 16));
          } else {
            out.push_back(0);
            out.push_back(uint8_t(literal));
            for (int i = 0; i < literal; ++i) out.push_back(uint8_t(random.Next()));
            if (literal & 1) out.push_back(0);
          }
          x += literal;
        }
      }
      out.push_back(0);
      out.push_back(y == side - 1 ? 1 : 0);  // end of bitmap after the last row
    }
  }
  Patch32(out, 2, uint32_t(out.size()));
  Patch32(out, 34, uint32_t(out.size() - pixelOffset));
  return out;
}

}  // namespace bench
