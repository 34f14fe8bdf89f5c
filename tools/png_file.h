// An RGB or RGBA picture as a PNG file, for the desktop's icon theme and the
// largest image of flagdemo.exe's icon. The icons are
// flat fields of colour, so each row is filtered to mostly zeros (Sub, or Up
// for a row that repeats the one above) and the zeros go out as runs of a
// single deflate block with the fixed Huffman codes; that keeps the largest
// icon to a few kilobytes without a compressor library. Built with the build
// machine's compiler in a cross build, so it uses the standard library only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace png_file {

struct Rgb8 {
  uint8_t r, g, b;
};

struct Rgba8 {
  uint8_t r, g, b, a;
};

namespace detail {

inline void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

inline uint32_t Crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

inline uint32_t Adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// Deflate's bits go out least significant first; its Huffman codes, most
// significant first.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  void Flush() {
    if (used_ != 0) out_.push_back(pending_);
    pending_ = 0;
    used_ = 0;
  }

 private:
  void Bit(uint32_t bit) {
    pending_ |= uint8_t(bit << used_);
    if (++used_ == 8) Flush();
  }
  std::vector<uint8_t>& out_;
  uint8_t pending_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of a symbol (0-287).
inline void FixedSymbol(BitWriter& bits, uint32_t symbol) {
  if (symbol < 144) bits.Code(0x30 + symbol, 8);
  else if (symbol < 256) bits.Code(0x190 + symbol - 144, 9);
  else if (symbol < 280) bits.Code(symbol - 256, 7);
  else bits.Code(0xC0 + symbol - 280, 8);
}

// A copy of the previous byte, length 3 to 258 times.
inline void RepeatPrevious(BitWriter& bits, int length) {
  static constexpr int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  int code = 28;
  while (kBase[code] > length) --code;
  FixedSymbol(bits, 257 + uint32_t(code));
  bits.Bits(uint32_t(length - kBase[code]), kExtra[code]);
  bits.Code(0, 5);  // distance 1
}

inline std::vector<uint8_t> Zlib(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out = {0x78, 0x01};  // deflate, 32 KiB window; header check
  BitWriter bits(out);
  bits.Bits(1, 1);  // the last block
  bits.Bits(1, 2);  // fixed Huffman codes
  for (size_t i = 0; i < data.size();) {
    FixedSymbol(bits, data[i]);
    size_t run = 0;
    while (i + 1 + run < data.size() && data[i + 1 + run] == data[i]) ++run;
    i += 1;
    while (run >= 3) {
      const size_t length = run > 258 ? 258 : run;
      RepeatPrevious(bits, int(length));
      run -= length;
      i += length;
    }
    // A rest too short to copy goes out as it is.
    for (; run > 0; --run, ++i) FixedSymbol(bits, data[i]);
  }
  FixedSymbol(bits, 256);  // end of block
  bits.Flush();
  PutBig32(out, Adler32(data));
  return out;
}

inline void Chunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
  PutBig32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace detail

namespace detail {

// samples: width × height pixels of CHANNELS bytes, row by row from the top;
// COLOUR_TYPE is PNG's for them (2 RGB, 6 RGBA).
inline std::vector<uint8_t> EncodeSamples(int width, int height, const uint8_t* samples, size_t channels,
                                          uint8_t colourType) {
  const size_t rowBytes = size_t(width) * channels;
  std::vector<uint8_t> filtered;
  filtered.reserve((rowBytes + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = samples + size_t(y) * rowBytes;
    if (y > 0 && std::equal(row, row + rowBytes, row - rowBytes)) {
      filtered.push_back(2);  // Up: all zeros
      filtered.insert(filtered.end(), rowBytes, 0);
    } else {
      filtered.push_back(1);  // Sub: each byte less the one a pixel to its left
      for (size_t i = 0; i < rowBytes; ++i) filtered.push_back(uint8_t(row[i] - (i >= channels ? row[i - channels] : 0)));
    }
  }

  std::vector<uint8_t> header;
  PutBig32(header, uint32_t(width));
  PutBig32(header, uint32_t(height));
  header.insert(header.end(), {8, colourType, 0, 0, 0});  // 8 bits a sample, deflate, filters, no interlace

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", Zlib(filtered));
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace detail

// pixels: width × height, row by row from the top.
inline std::vector<uint8_t> Encode(int width, int height, const std::vector<Rgb8>& pixels) {
  static_assert(sizeof(Rgb8) == 3, "pixels are packed samples");
  return detail::EncodeSamples(width, height, reinterpret_cast<const uint8_t*>(pixels.data()), 3, 2);
}

inline std::vector<uint8_t> Encode(int width, int height, const std::vector<Rgba8>& pixels) {
  static_assert(sizeof(Rgba8) == 4, "pixels are packed samples");
  return detail::EncodeSamples(width, height, reinterpret_cast<const uint8_t*>(pixels.data()), 4, 6);
}

}  // namespace png_file
