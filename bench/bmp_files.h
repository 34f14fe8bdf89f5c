// Large Windows bitmaps made in memory, for timing decoders on them.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

enum class BmpKind {
  kBgr24,       // 24 bits a pixel, no compression
  kPalette8,    // 8 bits a pixel, 256-colour palette
  kBitFields32, // 32 bits a pixel, BI_BITFIELDS masks that are not the default
  kRle8,        // 8 bits a pixel, run-length encoded
};

// A side × side picture of random-looking pixels, written by the tests'
// bitmap writer. The RLE8 one mixes runs (1 to 32 pixels) with literal
// stretches, roughly as a drawn picture compresses.
std::vector<uint8_t> MakeBmp(BmpKind kind, int side);

}  // namespace bench
