// The loader's fixtures, written by the tests' BMP writer: every variant it
// reads, run-length codes that Windows clips (among them every input that
// ever crashed the decoder under the fuzzer), and files with malformed
// headers, each with the reason the loader must give. The loader's own
// tests (tests/portable) and the page's (tests/web, through
// flagdemo_page_pictures) use the same set.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/bitmap/glaux.h"
#include "support/bmp_writer.h"

namespace bmp_fixtures {

using namespace bmp_writer;

// Distinct colours: 7 is odd, so i * 7 runs through every byte value once.
inline Rgb PaletteColour(int i) { return Rgb{uint8_t(i * 7 + 3), uint8_t(255 - i), uint8_t(i * 45 + 100)}; }

// Runs of three, single pixels and one row-long run (longer than one RLE
// code holds when the picture is wide), so both RLE modes get used.
inline Picture IndexedPicture(int width, int height, int colours) {
  Picture p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Columns come in fours: three of one index, then one of the next. With 11 colours, row 1
      // starts 3 3 3 4 8 8 8 9 2 2 2 3. The remainder keeps the index below `colours`, which must
      // not be 0 once there is a second row.
      const int index = y == 0 ? 0 : ((x / 4) * 5 + y * 3 + (x % 4 == 3)) % colours;
      p.at(x, y) = PaletteColour(index);
    }
  return p;
}

// Each channel depends on both x and y, so a mix-up of rows, columns or channels shows in the
// pixels. The casts wrap sums that leave the byte range. Pixel (1, 1) is red 48, green 13 ^ 29 =
// 16 and blue 233.
inline Picture TrueColourPicture(int width, int height) {
  Picture p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.at(x, y) = Rgb{uint8_t(x * 37 + y * 11), uint8_t((x * 13) ^ (y * 29)), uint8_t(255 - x * 5 - y * 17)};
  return p;
}


inline Format ShortPalette(Format f, int entries) {
  f.paletteEntries = entries;
  return f;
}

// A case holds no pixels: PictureFor derives them from the format and size, so the same picture
// can be made again to compare with.
struct Variant {
  const char* name;
  Format format;
  int width;
  int height;
  bool stbDecodes;  // stb_image must decode it, and to the same pixels
};

inline Picture PictureFor(const Variant& v) {
  if (v.format.bitCount > 8) return TrueColourPicture(v.width, v.height);
  // Indexed by bit count: 2 colours for 1 bit, 11 for 4 and 40 for 8. The other counts give 0, by
  // which IndexedPicture would divide, so a new indexed depth needs an entry here.
  const int colours[] = {0, 2, 0, 0, 11, 0, 0, 0, 40};
  return IndexedPicture(v.width, v.height, colours[v.format.bitCount]);
}

// Many widths leave a row short of a 4-byte boundary, so that padding matters: 5 pixels of 24 bits
// are 15 bytes in a 16-byte row. The widths 301 and 299 exceed 255, the most one run-length code
// can count, so the single-colour row 0 takes at least two codes.
const Variant kVariants[] = {
    // stb_image counts a core header's palette four entries short.
    {"Core1", MakeFormat(12, 1), 13, 4, false},
    {"Core4", MakeFormat(12, 4), 7, 5, true},
    {"Core8", MakeFormat(12, 8), 5, 3, true},
    {"Core24", MakeFormat(12, 24), 5, 3, true},
    {"Core8ShortPalette", ShortPalette(MakeFormat(12, 8), 30), 9, 3, false},
    {"Info1", MakeFormat(40, 1), 33, 3, true},
    {"Info1Width1", MakeFormat(40, 1), 1, 2, true},
    {"Info4", MakeFormat(40, 4), 13, 4, true},
    {"Info8", MakeFormat(40, 8), 31, 5, true},
    {"Info16", MakeFormat(40, 16), 7, 3, true},
    {"Info24", MakeFormat(40, 24), 5, 3, true},
    {"Info24Width1", MakeFormat(40, 24), 1, 1, true},
    {"Info32", MakeFormat(40, 32), 7, 2, true},
    {"Info1TopDown", MakeFormat(40, 1, kRgb, true), 9, 3, true},
    {"Info4TopDown", MakeFormat(40, 4, kRgb, true), 5, 4, true},
    {"Info8TopDown", MakeFormat(40, 8, kRgb, true), 7, 3, true},
    {"Info16TopDown", MakeFormat(40, 16, kRgb, true), 5, 2, true},
    {"Info24TopDown", MakeFormat(40, 24, kRgb, true), 5, 3, true},
    {"Info32TopDown", MakeFormat(40, 32, kRgb, true), 3, 3, true},
    {"Info8ShortPalette", ShortPalette(MakeFormat(40, 8), 17), 11, 4, false},
    {"Info4ShortPalette", ShortPalette(MakeFormat(40, 4), 3), 11, 4, false},
    {"Rle8", MakeFormat(40, 8, kRle8), 13, 5, false},
    {"Rle8Wide", MakeFormat(40, 8, kRle8), 301, 3, false},
    {"Rle4", MakeFormat(40, 4, kRle4), 13, 5, false},
    {"Rle4Wide", MakeFormat(40, 4, kRle4), 299, 3, false},
    {"Rle8ShortPalette", ShortPalette(MakeFormat(40, 8, kRle8), 9), 11, 4, false},
    {"BitFields16As565", MakeFormat(40, 16, kBitFields, false, 0xF800, 0x07E0, 0x001F), 5, 3, true},
    {"BitFields16As444", MakeFormat(40, 16, kBitFields, false, 0x0F00, 0x00F0, 0x000F), 5, 3, true},
    {"BitFields16BlueHigh", MakeFormat(40, 16, kBitFields, false, 0x0001, 0x07FE, 0xF800), 5, 3, false},
    {"BitFields32Default", MakeFormat(40, 32, kBitFields, false, 0xFF0000, 0x00FF00, 0x0000FF), 5, 3, true},
    {"BitFields32As101010", MakeFormat(40, 32, kBitFields, false, 0x3FF00000, 0x000FFC00, 0x000003FF), 5, 3, false},
    {"BitFields32Rgbx", MakeFormat(40, 32, kBitFields, true, 0xFF000000, 0x00FF0000, 0x0000FF00), 5, 3, true},
    {"V2BitFields32", MakeFormat(52, 32, kBitFields, false, 0x00FF0000, 0x0000FF00, 0x000000FF), 5, 3, false},
    {"V3BitFields16", MakeFormat(56, 16, kBitFields, false, 0xF800, 0x07E0, 0x001F), 5, 3, false},
    {"V4Pal8", MakeFormat(108, 8), 5, 3, true},
    {"V4Rgb24", MakeFormat(108, 24), 7, 3, true},
    {"V4Rle8", MakeFormat(108, 8, kRle8), 9, 3, false},
    {"V5Pal4", MakeFormat(124, 4), 5, 3, true},
    {"V5Rgb32", MakeFormat(124, 32, kRgb, true), 5, 3, true},
    {"V5BitFields16", MakeFormat(124, 16, kBitFields, false, 0x7C00, 0x03E0, 0x001F), 7, 3, true},
    {"V5Rle4", MakeFormat(124, 4, kRle4), 9, 3, false},
};

// A width × 3 RLE file's headers (4 wide unless said) with palette red,
// green, blue, and the pixel codes given.
inline std::vector<uint8_t> RunLengthFile(Compression compression, const std::vector<uint8_t>& codes,
                                   int width = 4) {
  // The picture serves only to get headers and a palette from the writer; its own pixel codes are
  // cut off below. Green and blue go at (1, 0) and (2, 0), so a width under 3 would put a pixel
  // outside the row.
  Picture header(width, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < width; ++x) header.at(x, y) = Rgb{255, 0, 0};
  header.at(1, 0) = Rgb{0, 255, 0};
  header.at(2, 0) = Rgb{0, 0, 255};
  std::vector<uint8_t> bytes = EncodeBmp(header, MakeFormat(40, compression == kRle4 ? 4 : 8, compression));
  // Bytes 10 and 11 are the low half of the pixel data offset, and everything from there on goes.
  // One byte would not do: a full palette puts the pixels at 14 + 40 + 1024 = 1078.
  bytes.resize(bytes[10] | bytes[11] << 8);
  bytes.insert(bytes.end(), codes.begin(), codes.end());
  return bytes;
}

// Codes that reach past the image, or data that stops early, over a 3-row
// RunLengthFile: what Windows shows of them. Rows top first, one letter a
// pixel: R, G, B for palette entries 0, 1, 2, '.' for a pixel no code writes.
struct Clipped {
  const char* name;
  Compression compression;
  // A count and a value make a run, 0 0 ends the row, 0 1 ends the bitmap, 0 2 is followed by a
  // step right and a step up, and 0 with n of 3 or more is followed by n literal pixels, padded to
  // an even number of bytes.
  std::vector<uint8_t> codes;
  // The codes fill the picture from the bottom, so the first row they write is rows[2].
  const char* rows[3];
};

// In RunPastRowEndDoesNotWrap, six greens fill the bottom row and the last two are dropped. The
// two blues after them are dropped too, since the position stays past the edge until 0 0 starts
// the next row, where one blue shows. LiteralCutShort and LiteralPaddingCutShort mark a border: a
// literal missing pixel bytes draws nothing, one missing just its padding byte is drawn in full.
const Clipped kClipped[] = {
    {"RunPastRowEnd", kRle8, {5, 0, 0, 1}, {"....", "....", "RRRR"}},
    {"RunPastRowEndDoesNotWrap", kRle8, {6, 1, 2, 2, 0, 0, 1, 2, 0, 1}, {"....", "B...", "GGGG"}},
    {"Rle4RunPastRowEnd", kRle4, {5, 0x12, 0, 1}, {"....", "....", "GBGB"}},
    // The literal's fifth byte and its padding are skipped, not read as codes.
    {"LiteralPastRowEnd", kRle8, {0, 5, 1, 1, 1, 1, 2, 0, 0, 0, 2, 2, 0, 1}, {"....", "BB..", "GGGG"}},
    {"Rle4LiteralPastRowEnd", kRle4, {0, 5, 0x12, 0x12, 0x00, 0, 0, 0, 2, 0x22, 0, 1},
     {"....", "BB..", "GBGB"}},
    {"DeltaPastRightEdge", kRle8, {1, 0, 0, 2, 5, 0, 1, 1, 0, 0, 1, 2, 0, 1}, {"....", "B...", "R..."}},
    {"DeltaPastRightEdgeAndUp", kRle8, {1, 0, 0, 2, 9, 1, 1, 1, 0, 0, 1, 2, 0, 1}, {"B...", "....", "R..."}},
    {"DeltaPastTopRow", kRle8, {1, 0, 0, 2, 0, 3, 1, 1, 0, 1}, {"....", "....", "R..."}},
    {"EndOfLineAboveTopRow", kRle8, {1, 0, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 4, 1, 0, 1}, {"B...", "G...", "R..."}},
    {"RunAboveTopRow", kRle8, {0, 0, 0, 0, 0, 0, 1, 0, 0, 1}, {"....", "....", "...."}},
    {"NoEndOfBitmap", kRle8, {4, 0, 0, 0}, {"....", "....", "RRRR"}},
    {"OneByteLeft", kRle8, {1, 1, 2}, {"....", "....", "G..."}},
    {"LiteralCutShort", kRle8, {1, 1, 0, 4, 0, 0}, {"....", "....", "G..."}},
    {"Rle4LiteralCutShort", kRle4, {1, 0x10, 0, 5, 0x22, 0x22}, {"....", "....", "G..."}},
    {"LiteralPaddingCutShort", kRle8, {0, 3, 2, 2, 2}, {"....", "....", "BBB."}},
    {"DeltaCutShort", kRle8, {1, 1, 0, 2, 1}, {"....", "....", "G..."}},
    // 5 pixels a row, written as the 8 that fill each row's 4 bytes.
    {"RowsLongerByTheirPadding", kRle8, {0, 8, 0, 1, 2, 0, 1, 0, 0, 0, 0, 0, 8, 2, 0, 1},
     {".....", "BBBBB", "RGBRG"}},
    {"Rle4RowsLongerByTheirPadding", kRle4, {0, 8, 0x01, 0x20, 0x10, 0x00, 0, 0, 8, 0x22, 0, 1},
     {".....", "BBBBB", "RGBRG"}},
};

inline Picture FromLetters(const char* const rows[3]) {
  // The first row sets the width for all three, so the others must be as long: five letters in the
  // two padding cases, four in the rest.
  Picture p(int(strlen(rows[0])), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < p.width; ++x) {
      const char c = rows[y][x];
      // An unwritten pixel is expected black, so it cannot pass for one written with palette entry
      // 0, which is red.
      p.at(x, y) = c == 'R' ? Rgb{255, 0, 0} : c == 'G' ? Rgb{0, 255, 0} : c == 'B' ? Rgb{0, 0, 255} : Rgb{0, 0, 0};
    }
  return p;
}

// Malformed files, each made from a valid one by a single change.
inline std::vector<uint8_t> Valid24() { return EncodeBmp(TrueColourPicture(5, 3), MakeFormat(40, 24)); }
inline std::vector<uint8_t> Valid8() { return EncodeBmp(IndexedPicture(5, 3, 3), MakeFormat(40, 8)); }

// Changes a copy, little-endian, and returns it, so calls can be nested. at() throws if the offset
// lies past the end, where [] would write outside the vector.
inline std::vector<uint8_t> Set16(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 2; ++i) bytes.at(at + i) = uint8_t(value >> (8 * i));
  return bytes;
}
inline std::vector<uint8_t> Set32(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
  // Negative numbers go in as two's complement: uint32_t(-5) becomes the bytes FB FF FF FF.
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(value >> (8 * i));
  return bytes;
}
inline std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  // A 5-pixel row of Valid24 is 15 bytes and one of padding, so PixelDataShort has to drop two
  // bytes to lose part of a pixel. HeaderCutShort keeps the 14 bytes of the file header and 26 of
  // the 40 that follow.
  bytes.resize(size);
  return bytes;
}
inline std::vector<uint8_t> BitFields16(uint32_t r, uint32_t g, uint32_t b) {
  // With a 40-byte header the masks follow it, red at 54, green at 58 and blue at 62. ZeroMask and
  // SplitMask overwrite them there, and MasksCutShort ends the file just before the blue one.
  return EncodeBmp(TrueColourPicture(5, 3), MakeFormat(40, 16, kBitFields, false, r, g, b));
}

// Offsets from the start of the file: 14 for the file header plus the field's place in a 40-byte
// header, so width is 14 + 4. A 12-byte header has its fields elsewhere, which is why
// CoreHeader16Bits writes the bit count at 24.
constexpr size_t kWidth = 18, kHeight = 22, kPlanes = 26, kBitCount = 28, kCompression = 30,
                 kColorsUsed = 46, kPixelOffset = 10;

struct Malformed {
  const char* name;
  // A function, so that a file is built when its case asks for it and not while the table is
  // initialised.
  std::function<std::vector<uint8_t>()> make;
  const char* reason;
};

// The second const gives each source file that includes this header its own copy; without it the
// names would clash at link time.
const char* const kTooShort = "file too short for a bitmap header";
const char* const kBadHeader = "unsupported bitmap header size";
const char* const kBadBitCount = "unsupported bit count";
const char* const kNoPixels = "image has no pixels";
const char* const kTooLarge = "image too large";
const char* const kBadCompression = "unsupported compression";
const char* const kBadMask = "bad colour mask";

// The reason also pins which check comes first when a file breaks several rules: WidthPastLimit
// has too few pixel bytes as well but must be called too large. PalettePastEnd needs a second
// change, moving the pixel offset to 854, so that it does not point into the 200 palette entries
// claimed.
const Malformed kMalformed[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }, kTooShort},
    {"FileHeaderOnly", [] { return Cut(Valid24(), 16); }, kTooShort},
    {"BadSignature", [] { return Set16(Valid24(), 0, 'B' | 'A' << 8); }, "not a bitmap (bad signature)"},
    {"Os2InfoHeader", [] { return Set32(Valid24(), 14, 64); }, kBadHeader},
    {"HeaderSizeZero", [] { return Set32(Valid24(), 14, 0); }, kBadHeader},
    {"HeaderSize41", [] { return Set32(Valid24(), 14, 41); }, kBadHeader},
    {"HeaderCutShort", [] { return Cut(Valid24(), 40); }, "file ends inside the bitmap header"},
    {"TwoPlanes", [] { return Set16(Valid24(), kPlanes, 2); }, "bad plane count"},
    {"TwoBitsAPixel", [] { return Set16(Valid8(), kBitCount, 2); }, kBadBitCount},
    {"ZeroBitsAPixel", [] { return Set16(Valid24(), kBitCount, 0); }, kBadBitCount},
    {"SixtyFourBitsAPixel", [] { return Set16(Valid24(), kBitCount, 64); }, kBadBitCount},
    {"CoreHeader16Bits",
     [] { return Set16(EncodeBmp(TrueColourPicture(5, 3), MakeFormat(12, 24)), 24, 16); }, kBadBitCount},
    {"ZeroWidth", [] { return Set32(Valid24(), kWidth, 0); }, kNoPixels},
    {"NegativeWidth", [] { return Set32(Valid24(), kWidth, uint32_t(-5)); }, kNoPixels},
    {"ZeroHeight", [] { return Set32(Valid24(), kHeight, 0); }, kNoPixels},
    {"WidthPastLimit", [] { return Set32(Valid24(), kWidth, AUX_MAX_IMAGE_SIDE + 1); }, kTooLarge},
    {"TopDownHeightPastLimit", [] { return Set32(Valid24(), kHeight, uint32_t(-(AUX_MAX_IMAGE_SIDE + 1))); },
     kTooLarge},
    {"MostNegativeHeight", [] { return Set32(Valid24(), kHeight, uint32_t(INT32_MIN)); }, kTooLarge},
    // Sides within the limit, but 3 GiB of pixels from a few bytes of RLE.
    {"PixelsPastIntRange",
     [] {
       // Both sides equal the limit, which each may do alone, so the refusal has to come from
       // their product. Run-length data is used because its length says nothing about the
       // picture's size: 0 1 alone is a complete bitmap.
       auto bytes = Set32(RunLengthFile(kRle8, {0, 1}), kWidth, AUX_MAX_IMAGE_SIDE);
       return Set32(bytes, kHeight, AUX_MAX_IMAGE_SIDE);
     },
     kTooLarge},
    {"JpegCompression", [] { return Set32(Valid24(), kCompression, 4); }, kBadCompression},
    {"PngCompression", [] { return Set32(Valid24(), kCompression, 5); }, kBadCompression},
    {"AlphaBitFields", [] { return Set32(BitFields16(0xF800, 0x07E0, 0x1F), kCompression, 6); }, kBadCompression},
    {"Rle8With4Bits", [] { return Set32(RunLengthFile(kRle4, {0, 1}), kCompression, 1); },
     "run-length compression does not match the bit count"},
    {"Rle4With8Bits", [] { return Set32(Valid8(), kCompression, 2); },
     "run-length compression does not match the bit count"},
    {"TopDownRle", [] { return Set32(RunLengthFile(kRle8, {0, 1}), kHeight, uint32_t(-3)); },
     "run-length compressed bitmap cannot be top-down"},
    {"BitFieldsWith24Bits", [] { return Set32(Valid24(), kCompression, 3); },
     "bit fields need 16 or 32 bits a pixel"},
    {"MasksCutShort", [] { return Cut(BitFields16(0xF800, 0x07E0, 0x1F), 14 + 40 + 8); },
     "file ends inside the colour masks"},
    {"ZeroMask", [] { return Set32(BitFields16(0xF800, 0x07E0, 0x1F), 54, 0); }, kBadMask},
    {"SplitMask", [] { return Set32(BitFields16(0xF800, 0x07E0, 0x1F), 58, 0x0F0F); }, kBadMask},
    {"MaskWiderThanPixel", [] { return Set32(BitFields16(0xF800, 0x07E0, 0x1F), 54, 0x1F0000); }, kBadMask},
    {"TopBitMaskIn16Bits", [] { return Set32(BitFields16(0xF800, 0x07E0, 0x1F), 54, 0x80000000); }, kBadMask},
    {"OverlappingMasks", [] { return BitFields16(0xF800, 0x0FE0, 0x1F); }, "colour masks overlap"},
    {"PaletteLargerThanBitCount", [] { return Set32(Valid8(), kColorsUsed, 257); },
     "palette larger than the bit count allows"},
    {"PalettePastEnd",
     [] { return Set32(Set32(Valid8(), kColorsUsed, 200), kPixelOffset, 54 + 800); },
     "palette runs past the end of the file"},
    {"PixelOffsetPastEnd", [] { return Set32(Valid24(), kPixelOffset, uint32_t(Valid24().size() + 1)); },
     "pixel data starts past the end of the file"},
    {"PixelOffsetIntoHeaders", [] { return Set32(Valid24(), kPixelOffset, 20); },
     "pixel data offset points into the headers"},
    {"PixelOffsetPastAllBytes", [] { return Set32(Valid24(), kPixelOffset, 0xFFFFFFF0u); },
     "pixel data starts past the end of the file"},
    {"PixelDataShort", [] { return Cut(Valid24(), Valid24().size() - 2); }, "pixel data shorter than the image"},
};

}  // namespace bmp_fixtures
