// Writes Windows DIB files of every variant the loader reads, so its tests
// carry their own fixtures, and says what a correct decoder must show.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "tools/binary_output.h"

namespace bmp_writer {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// Top row first, left to right: the way a viewer shows it.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  Picture() = default;
  Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h, Rgb{0, 0, 0}) {}
  Rgb& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

struct Format {
  uint32_t headerSize = 40;  // 12 (core), 40, 52, 56, 108 or 124
  uint16_t bitCount = 24;
  Compression compression = kRgb;
  bool topDown = false;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue; bit fields only
  // Indexed formats: the palette is the picture's colours in order of first
  // appearance (a core header's padded with black to its full size); a count
  // here cuts it short instead, and pixels past it must decode black.
  int paletteEntries = -1;
};

inline Format MakeFormat(uint32_t headerSize, uint16_t bitCount, Compression compression = kRgb,
                         bool topDown = false, uint32_t r = 0, uint32_t g = 0, uint32_t b = 0,
                         int paletteEntries = -1) {
  Format f;
  f.headerSize = headerSize;
  f.bitCount = bitCount;
  f.compression = compression;
  f.topDown = topDown;
  f.masks[0] = r;
  f.masks[1] = g;
  f.masks[2] = b;
  f.paletteEntries = paletteEntries;
  return f;
}

namespace detail {

using binary_output::Put16;
using binary_output::Put32;
inline void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

inline unsigned LowBit(uint32_t mask) {
  unsigned low = 0;
  while (!(mask >> low & 1)) ++low;
  return low;
}
inline unsigned BitCount(uint32_t mask) {
  unsigned n = 0;
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// An 8-bit value stored in a field of `bits` bits, and what reading it back
// must give: narrow fields repeat their bits to fill 8, wide ones keep the
// top 8.
inline uint32_t ToField(uint8_t v, uint32_t mask) {
  const unsigned bits = BitCount(mask);
  const uint32_t field = bits <= 8 ? uint32_t(v) >> (8 - bits) : uint32_t(v) << (bits - 8);
  return field << LowBit(mask);
}
inline uint8_t FromField(uint32_t pixel, uint32_t mask) {
  const unsigned bits = BitCount(mask);
  const uint32_t field = (pixel & mask) >> LowBit(mask);
  if (bits >= 8) return uint8_t(field >> (bits - 8));
  uint32_t out = 0;
  for (int bit = 7, src = int(bits) - 1; bit >= 0; --bit, src = src == 0 ? int(bits) - 1 : src - 1)
    out |= (field >> src & 1) << bit;
  return uint8_t(out);
}

inline void DefaultMasks(const Format& f, uint32_t masks[3]) {
  if (f.compression == kBitFields) {
    for (int c = 0; c < 3; ++c) masks[c] = f.masks[c];
  } else if (f.bitCount == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else {
    masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
  }
}

// The picture's colours in order of first appearance, and each one's index:
// looked up by hash, as the benchmarks' pictures have millions of pixels.
struct Palette {
  std::vector<Rgb> colours;
  std::unordered_map<uint32_t, uint8_t> indices;

  static uint32_t Key(Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
  uint8_t IndexOf(Rgb c) const {
    const auto it = indices.find(Key(c));
    if (it == indices.end()) abort();
    return it->second;
  }
};

inline Palette PaletteOf(const Picture& p, unsigned bitCount) {
  Palette palette;
  for (const Rgb& c : p.pixels) {
    if (palette.indices.count(Palette::Key(c))) continue;
    if (palette.colours.size() == (size_t{1} << bitCount)) abort();  // picture has too many colours
    palette.indices.emplace(Palette::Key(c), uint8_t(palette.colours.size()));
    palette.colours.push_back(c);
  }
  return palette;
}

// One row of indices as RLE8 or RLE4 codes: runs of one index, literal
// stretches where runs would be short, ended by end-of-line.
inline void EncodeRunLengthRow(const std::vector<uint8_t>& row, bool rle4, std::vector<uint8_t>& out) {
  const size_t n = row.size();
  auto runAt = [&](size_t x) {
    size_t r = 1;
    while (x + r < n && row[x + r] == row[x] && r < 255) ++r;
    return r;
  };
  size_t x = 0;
  while (x < n) {
    size_t run = runAt(x);
    if (run >= 3) {
      out.push_back(uint8_t(run));
      out.push_back(rle4 ? uint8_t(row[x] << 4 | row[x]) : row[x]);
      x += run;
      continue;
    }
    size_t end = x;
    while (end < n && end - x < 255 && runAt(end) < 3) end += runAt(end);
    if (end - x > 255) end = x + 255;
    const size_t count = end - x;
    if (count < 3) {
      for (; x < end; ++x) {
        out.push_back(1);
        out.push_back(rle4 ? uint8_t(row[x] << 4) : row[x]);
      }
      continue;
    }
    out.push_back(0);
    out.push_back(uint8_t(count));
    size_t bytes = 0;
    if (rle4) {
      for (size_t i = 0; i < count; i += 2, ++bytes)
        out.push_back(uint8_t(row[x + i] << 4 | (i + 1 < count ? row[x + i + 1] : 0)));
    } else {
      for (size_t i = 0; i < count; ++i, ++bytes) out.push_back(row[x + i]);
    }
    if (bytes & 1) out.push_back(0);
    x = end;
  }
  out.push_back(0);
  out.push_back(0);
}

}  // namespace detail

// The picture after a round trip through the format: palette entries cut off
// read as black, colour channels keep only what their masks hold.
inline Picture ExpectedDecode(const Picture& p, const Format& f) {
  Picture out = p;
  if (f.bitCount <= 8) {
    const detail::Palette palette = detail::PaletteOf(p, f.bitCount);
    const size_t kept = f.paletteEntries < 0 ? palette.colours.size() : size_t(f.paletteEntries);
    for (Rgb& c : out.pixels)
      if (palette.IndexOf(c) >= kept) c = Rgb{0, 0, 0};
  } else if (f.bitCount == 16 || f.bitCount == 32) {
    uint32_t m[3];
    detail::DefaultMasks(f, m);
    for (Rgb& c : out.pixels) {
      const uint32_t px = detail::ToField(c.r, m[0]) | detail::ToField(c.g, m[1]) | detail::ToField(c.b, m[2]);
      c = Rgb{detail::FromField(px, m[0]), detail::FromField(px, m[1]), detail::FromField(px, m[2])};
    }
  }
  return out;
}

inline std::vector<uint8_t> EncodeBmp(const Picture& p, const Format& f) {
  using namespace detail;
  const bool core = f.headerSize == 12;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 0);  // file size, patched below
  Put32(out, 0);
  Put32(out, 0);  // pixel offset, patched below

  Put32(out, f.headerSize);
  if (core) {
    Put16(out, uint32_t(p.width));
    Put16(out, uint32_t(p.height));
    Put16(out, 1);
    Put16(out, f.bitCount);
  } else {
    Put32(out, uint32_t(p.width));
    Put32(out, uint32_t(f.topDown ? -p.height : p.height));
    Put16(out, 1);
    Put16(out, f.bitCount);
    Put32(out, f.compression);
    Put32(out, 0);  // image size, patched below
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);  // colours used, patched below
    Put32(out, 0);
    if (f.headerSize > 40) {
      for (int c = 0; c < 3; ++c) Put32(out, f.compression == kBitFields ? f.masks[c] : 0);
    }
    while (out.size() < 14 + f.headerSize) out.push_back(0);
    if (f.headerSize >= 108) Patch32(out, 14 + 56, 0x73524742);  // LCS_sRGB
    if (f.headerSize == 40 && f.compression == kBitFields)
      for (int c = 0; c < 3; ++c) Put32(out, f.masks[c]);
  }

  Palette palette;
  if (f.bitCount <= 8) {
    palette = PaletteOf(p, f.bitCount);
    // The core header has no count: its palette is full unless the pixels'
    // offset cuts it short.
    const size_t full = core ? size_t{1} << f.bitCount : palette.colours.size();
    const size_t written = f.paletteEntries < 0 ? full : size_t(f.paletteEntries);
    for (size_t i = 0; i < written; ++i) {
      const Rgb c = i < palette.colours.size() ? palette.colours[i] : Rgb{0, 0, 0};
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
      if (!core) out.push_back(0);
    }
    if (!core) Patch32(out, 14 + 32, uint32_t(written));
  }

  const size_t pixelOffset = out.size();
  Patch32(out, 10, uint32_t(pixelOffset));
  uint32_t m[3];
  DefaultMasks(f, m);
  for (int i = 0; i < p.height; ++i) {
    const int y = f.topDown ? i : p.height - 1 - i;
    if (f.compression == kRle8 || f.compression == kRle4) {
      std::vector<uint8_t> indices;
      for (int x = 0; x < p.width; ++x) indices.push_back(palette.IndexOf(p.at(x, y)));
      EncodeRunLengthRow(indices, f.compression == kRle4, out);
      if (i == p.height - 1) out.back() = 1;  // end-of-bitmap instead of end-of-line
      continue;
    }
    const size_t rowStart = out.size();
    uint32_t bits = 0, filled = 0;
    for (int x = 0; x < p.width; ++x) {
      const Rgb c = p.at(x, y);
      switch (f.bitCount) {
        case 1:
        case 4:
        case 8:
          bits = bits << f.bitCount | palette.IndexOf(c);
          filled += f.bitCount;
          if (filled == 8) out.push_back(uint8_t(bits)), bits = 0, filled = 0;
          break;
        // Bits outside the masks get a pattern that must not show.
        case 16:
          Put16(out, ToField(c.r, m[0]) | ToField(c.g, m[1]) | ToField(c.b, m[2]) |
                         (~(m[0] | m[1] | m[2]) & 0xA5A5u));
          break;
        case 24:
          out.push_back(c.b);
          out.push_back(c.g);
          out.push_back(c.r);
          break;
        case 32: {
          uint32_t px = ToField(c.r, m[0]) | ToField(c.g, m[1]) | ToField(c.b, m[2]);
          px |= ~(m[0] | m[1] | m[2]) & 0xA5A5A5A5u;
          Put32(out, px);
          break;
        }
      }
    }
    if (filled) out.push_back(uint8_t(bits << (8 - filled)));
    while ((out.size() - rowStart) % 4) out.push_back(0);
  }
  Patch32(out, 2, uint32_t(out.size()));
  if (!core) Patch32(out, 14 + 20, uint32_t(out.size() - pixelOffset));
  return out;
}

}  // namespace bmp_writer
