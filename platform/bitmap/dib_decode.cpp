// Windows DIB decoding. Every byte of the input is untrusted: every offset
// and size is checked in 64-bit arithmetic before it is used, so the same
// checks hold where size_t is 32 bits wide.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/bitmap/glaux.h"

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

// The record sits at the start of the block and the pixels follow it, far
// enough on that they are aligned for any access.
constexpr size_t kPixelOffset = (sizeof(AUX_RGBImageRec) + 15) & ~size_t{15};

uint16_t ReadU16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

uint32_t ReadU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Extracts one colour channel of a 16- or 32-bit pixel and scales it to 8
// bits: wider fields keep their top 8 bits, narrower ones repeat their bits
// (5-bit 31 becomes 255, 1 becomes 8), which maps full scale to full scale.
struct Channel {
  unsigned shift;
  uint32_t mask;
  unsigned char scale[256];
};

void SetUpChannel(uint32_t fieldMask, Channel* channel) {
  unsigned low = 0;
  while (!(fieldMask >> low & 1)) ++low;
  unsigned bits = 0;
  while (low + bits < 32 && (fieldMask >> (low + bits) & 1)) ++bits;
  const unsigned kept = bits < 8 ? bits : 8;
  channel->shift = low + bits - kept;
  channel->mask = (1u << kept) - 1;
  for (uint32_t v = 0; v <= channel->mask; ++v) {
    uint32_t repeated = 0;
    unsigned filled = 0;
    while (filled < 8) {
      repeated = repeated << kept | v;
      filled += kept;
    }
    channel->scale[v] = (unsigned char)(repeated >> (filled - 8));
  }
}

// Non-zero, one run of set bits, inside the pixel.
bool IsUsableMask(uint32_t mask, unsigned bitCount) {
  if (mask == 0) return false;
  if (bitCount < 32 && (mask >> bitCount) != 0) return false;
  const uint32_t low = mask & (~mask + 1);
  const uint32_t run = mask + low;  // carries through the run; 0 when it reaches bit 31
  return (run & mask) == 0;
}

struct Dib {
  uint32_t width;
  uint32_t height;
  bool topDown;
  unsigned bitCount;
  uint32_t compression;
  uint32_t masks[3];  // red, green, blue
  uint64_t pixelOffset;
  // Indexed by any byte value: entries past the file's palette stay black.
  unsigned char palette[256 * 3];
};

const char* ParseHeaders(const unsigned char* bytes, uint64_t size, Dib* dib) {
  if (size < kFileHeaderSize + 4) return "file too short for a bitmap header";
  if (bytes[0] != 'B' || bytes[1] != 'M') return "not a bitmap (bad signature)";
  dib->pixelOffset = ReadU32(bytes + 10);

  const unsigned char* header = bytes + kFileHeaderSize;
  const uint32_t headerSize = ReadU32(header);
  const bool core = headerSize == kCoreHeaderSize;
  if (!core && headerSize != kInfoHeaderSize && headerSize != 52 && headerSize != 56 &&
      headerSize != 108 && headerSize != 124)
    return "unsupported bitmap header size";
  if (size < kFileHeaderSize + headerSize) return "file ends inside the bitmap header";

  int64_t width, height;
  unsigned planes;
  uint32_t colorsUsed = 0;
  dib->compression = kRgb;
  if (core) {
    width = ReadU16(header + 4);
    height = ReadU16(header + 6);
    planes = ReadU16(header + 8);
    dib->bitCount = ReadU16(header + 10);
  } else {
    width = int32_t(ReadU32(header + 4));
    height = int32_t(ReadU32(header + 8));
    planes = ReadU16(header + 12);
    dib->bitCount = ReadU16(header + 14);
    dib->compression = ReadU32(header + 16);
    colorsUsed = ReadU32(header + 32);
  }
  if (planes != 1) return "bad plane count";
  const unsigned bits = dib->bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && (core || (bits != 16 && bits != 32)))
    return "unsupported bit count";

  dib->topDown = height < 0;
  if (dib->topDown) height = -height;
  if (width <= 0 || height == 0) return "image has no pixels";
  if (width > AUX_MAX_IMAGE_SIDE || height > AUX_MAX_IMAGE_SIDE)
    return "image too large";
  dib->width = uint32_t(width);
  dib->height = uint32_t(height);

  switch (dib->compression) {
    case kRgb:
      break;
    case kRle8:
    case kRle4:
      if (bits != (dib->compression == kRle8 ? 8u : 4u))
        return "run-length compression does not match the bit count";
      if (dib->topDown) return "run-length compressed bitmap cannot be top-down";
      break;
    case kBitFields:
      if (bits != 16 && bits != 32) return "bit fields need 16 or 32 bits a pixel";
      break;
    default:
      return "unsupported compression";
  }

  uint64_t headersEnd = kFileHeaderSize + headerSize;
  if (dib->compression == kBitFields) {
    // The info header leaves the masks to the 12 bytes after it; the
    // later headers carry them in their own fields at the same place.
    const unsigned char* masks = header + kInfoHeaderSize;
    if (headerSize == kInfoHeaderSize) {
      headersEnd += 12;
      if (size < headersEnd) return "file ends inside the colour masks";
    }
    for (int c = 0; c < 3; ++c) dib->masks[c] = ReadU32(masks + 4 * c);
    for (int c = 0; c < 3; ++c)
      if (!IsUsableMask(dib->masks[c], bits)) return "bad colour mask";
    if ((dib->masks[0] & dib->masks[1]) || (dib->masks[0] & dib->masks[2]) ||
        (dib->masks[1] & dib->masks[2]))
      return "colour masks overlap";
  } else if (bits == 16) {
    dib->masks[0] = 0x7C00;
    dib->masks[1] = 0x03E0;
    dib->masks[2] = 0x001F;
  } else if (bits == 32) {
    dib->masks[0] = 0xFF0000;
    dib->masks[1] = 0x00FF00;
    dib->masks[2] = 0x0000FF;
  }
  if (dib->pixelOffset < headersEnd) return "pixel data offset points into the headers";

  memset(dib->palette, 0, sizeof dib->palette);
  if (bits <= 8) {
    const uint64_t maxEntries = uint64_t{1} << bits;
    uint64_t entries = colorsUsed ? colorsUsed : maxEntries;
    if (entries > maxEntries) return "palette larger than the bit count allows";
    // The pixels' offset may cut a palette short (the core header has no
    // count of its own).
    const uint64_t entrySize = core ? 3 : 4;
    const uint64_t room = (dib->pixelOffset - headersEnd) / entrySize;
    if (entries > room) entries = room;
    if (headersEnd + entries * entrySize > size) return "palette runs past the end of the file";
    const unsigned char* entry = bytes + headersEnd;
    for (uint64_t i = 0; i < entries; ++i, entry += entrySize) {
      dib->palette[3 * i + 0] = entry[2];
      dib->palette[3 * i + 1] = entry[1];
      dib->palette[3 * i + 2] = entry[0];
    }
  }
  if (dib->pixelOffset > size) return "pixel data starts past the end of the file";
  return nullptr;
}

// Rows of the output: bottom row first, 3 bytes a pixel, each row padded with
// zeros to a multiple of 4 bytes so the GL's default unpack alignment reads
// it.
struct Image {
  AUX_RGBImageRec* record;
  uint64_t stride;
  unsigned char* Row(uint32_t bottomUpIndex) const { return record->data + bottomUpIndex * stride; }
};

const char* AllocateImage(const Dib& dib, Image* image) {
  image->stride = (uint64_t{dib.width} * 3 + 3) & ~uint64_t{3};
  const uint64_t pixelBytes = image->stride * dib.height;
  // Keeps every byte offset within an int, which is also far inside a
  // 32-bit address space.
  if (pixelBytes > INT32_MAX) return "image too large";
  void* block = malloc(kPixelOffset + size_t(pixelBytes));
  if (!block) return "not enough memory for the image";
  image->record = static_cast<AUX_RGBImageRec*>(block);
  image->record->sizeX = GLint(dib.width);
  image->record->sizeY = GLint(dib.height);
  image->record->data = static_cast<unsigned char*>(block) + kPixelOffset;
  return nullptr;
}

void PutPaletteColour(const unsigned char* palette, unsigned index, unsigned char* out) {
  const unsigned char* colour = palette + 3 * index;
  out[0] = colour[0];
  out[1] = colour[1];
  out[2] = colour[2];
}

void DecodeRow1(const Dib& dib, const unsigned char* in, unsigned char* out) {
  const uint32_t width = dib.width;
  uint32_t x = 0;
  for (; x + 8 <= width; x += 8, ++in)
    for (int bit = 7; bit >= 0; --bit, out += 3) PutPaletteColour(dib.palette, *in >> bit & 1, out);
  for (int bit = 7; x < width; ++x, --bit, out += 3)
    PutPaletteColour(dib.palette, *in >> bit & 1, out);
}

void DecodeRow4(const Dib& dib, const unsigned char* in, unsigned char* out) {
  const uint32_t width = dib.width;
  uint32_t x = 0;
  for (; x + 2 <= width; x += 2, ++in, out += 6) {
    PutPaletteColour(dib.palette, *in >> 4, out);
    PutPaletteColour(dib.palette, *in & 15, out + 3);
  }
  if (x < width) PutPaletteColour(dib.palette, *in >> 4, out);
}

void DecodeRow8(const Dib& dib, const unsigned char* in, unsigned char* out) {
  for (uint32_t x = 0; x < dib.width; ++x, out += 3) PutPaletteColour(dib.palette, in[x], out);
}

void DecodeRow24(const Dib& dib, const unsigned char* in, unsigned char* out) {
  for (uint32_t x = 0; x < dib.width; ++x, in += 3, out += 3) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

void DecodeRow32(const Dib& dib, const unsigned char* in, unsigned char* out) {
  for (uint32_t x = 0; x < dib.width; ++x, in += 4, out += 3) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

// Channel by channel, not in a loop: GCC at -O2 keeps a three-step loop,
// whose speed then swings by a quarter with where the code lands; written
// out, it is faster than either.
void PutMaskedPixel(const Channel* channels, uint32_t pixel, unsigned char* out) {
  out[0] = channels[0].scale[pixel >> channels[0].shift & channels[0].mask];
  out[1] = channels[1].scale[pixel >> channels[1].shift & channels[1].mask];
  out[2] = channels[2].scale[pixel >> channels[2].shift & channels[2].mask];
}

void DecodeRowMasked16(const Dib& dib, const Channel* channels, const unsigned char* in,
                       unsigned char* out) {
  for (uint32_t x = 0; x < dib.width; ++x, in += 2, out += 3) PutMaskedPixel(channels, ReadU16(in), out);
}

void DecodeRowMasked32(const Dib& dib, const Channel* channels, const unsigned char* in,
                       unsigned char* out) {
  for (uint32_t x = 0; x < dib.width; ++x, in += 4, out += 3) PutMaskedPixel(channels, ReadU32(in), out);
}

const char* DecodeUncompressed(const unsigned char* bytes, uint64_t size, const Dib& dib,
                               AUX_RGBImageRec** result) {
  const uint64_t rowBits = uint64_t{dib.width} * dib.bitCount;
  const uint64_t inStride = (rowBits + 31) / 32 * 4;
  const uint64_t rowBytes = (rowBits + 7) / 8;
  // The last row's padding is never read, so a file may leave it out.
  const uint64_t needed = inStride * (dib.height - 1) + rowBytes;
  if (size - dib.pixelOffset < needed) return "pixel data shorter than the image";

  Image image;
  if (const char* reason = AllocateImage(dib, &image)) return reason;

  const bool defaultMasks32 = dib.bitCount == 32 && dib.masks[0] == 0xFF0000 &&
                              dib.masks[1] == 0x00FF00 && dib.masks[2] == 0x0000FF;
  Channel channels[3];
  if ((dib.bitCount == 16 || dib.bitCount == 32) && !defaultMasks32)
    for (int c = 0; c < 3; ++c) SetUpChannel(dib.masks[c], &channels[c]);

  const uint64_t padding = image.stride - uint64_t{dib.width} * 3;
  const unsigned char* in = bytes + dib.pixelOffset;
  for (uint32_t row = 0; row < dib.height; ++row, in += inStride) {
    unsigned char* out = image.Row(dib.topDown ? dib.height - 1 - row : row);
    switch (dib.bitCount) {
      case 1: DecodeRow1(dib, in, out); break;
      case 4: DecodeRow4(dib, in, out); break;
      case 8: DecodeRow8(dib, in, out); break;
      case 24: DecodeRow24(dib, in, out); break;
      case 16: DecodeRowMasked16(dib, channels, in, out); break;
      default:
        if (defaultMasks32)
          DecodeRow32(dib, in, out);
        else
          DecodeRowMasked32(dib, channels, in, out);
        break;
    }
    memset(out + uint64_t{dib.width} * 3, 0, size_t(padding));
  }
  *result = image.record;
  return nullptr;
}

// Runs of one colour, end-of-line, end-of-bitmap, delta and literal runs,
// read the way Windows reads them once the headers are sound: widely used
// writers encode a row's padding as pixels, and Windows shows such files.
// A run or literal that passes the row's end is cut there (a literal's bytes
// are still consumed, with their padding to 16 bits), a delta stops at the
// row's end, and a move past the last row or data that runs out ends the
// decoding with what it has. Pixels that no code writes stay black. The
// clipping is what keeps every write inside the image.
const char* DecodeRunLength(const unsigned char* bytes, uint64_t size, const Dib& dib,
                            AUX_RGBImageRec** result) {
  Image image;
  if (const char* reason = AllocateImage(dib, &image)) return reason;
  memset(image.record->data, 0, size_t(image.stride * dib.height));

  const bool rle4 = dib.compression == kRle4;
  const uint32_t width = dib.width;
  const uint32_t height = dib.height;
  const unsigned char* p = bytes + dib.pixelOffset;
  const unsigned char* const end = bytes + size;
  // x never passes width and y, counted from the bottom row, stays below
  // height: every code that would move it further ends the loop.
  uint32_t x = 0, y = 0;
  while (end - p >= 2) {
    const unsigned count = p[0];
    const unsigned value = p[1];
    p += 2;
    if (count > 0) {
      const unsigned shown = count < width - x ? count : width - x;
      unsigned char* out = image.Row(y) + uint64_t{x} * 3;
      if (rle4) {
        for (unsigned i = 0; i < shown; ++i, out += 3)
          PutPaletteColour(dib.palette, i & 1 ? value & 15 : value >> 4, out);
      } else {
        for (unsigned i = 0; i < shown; ++i, out += 3) PutPaletteColour(dib.palette, value, out);
      }
      x += shown;
    } else if (value == 0) {
      x = 0;
      if (++y == height) break;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (end - p < 2) break;
      const unsigned dx = p[0], dy = p[1];
      p += 2;
      x = dx < width - x ? x + dx : width;
      if (dy >= height - y) break;
      y += dy;
    } else {
      const unsigned literalBytes = rle4 ? (value + 1) / 2 : value;
      if (end - p < ptrdiff_t(literalBytes)) break;
      const unsigned shown = value < width - x ? value : width - x;
      unsigned char* out = image.Row(y) + uint64_t{x} * 3;
      if (rle4) {
        for (unsigned i = 0; i < shown; ++i, out += 3)
          PutPaletteColour(dib.palette, i & 1 ? p[i / 2] & 15 : p[i / 2] >> 4, out);
      } else {
        for (unsigned i = 0; i < shown; ++i, out += 3) PutPaletteColour(dib.palette, p[i], out);
      }
      x += shown;
      // The last literal's padding byte may be missing from the file.
      const ptrdiff_t padded = (literalBytes + 1) & ~1u;
      p += padded < end - p ? padded : end - p;
    }
  }
  *result = image.record;
  return nullptr;
}

}  // namespace

extern "C" AUX_RGBImageRec* auxDIBImageDecode(const unsigned char* bytes, size_t size,
                                              const char** reason) {
  AUX_RGBImageRec* result = nullptr;
  const char* why = nullptr;
  Dib dib;
  if (!bytes) {
    why = "no data";
  } else if (!(why = ParseHeaders(bytes, size, &dib))) {
    why = dib.compression == kRle8 || dib.compression == kRle4
              ? DecodeRunLength(bytes, size, dib, &result)
              : DecodeUncompressed(bytes, size, dib, &result);
  }
  if (reason) *reason = why;
  return result;
}
