// Writes the fuzzer's seed corpus: one small file of every header, depth,
// compression and row order the loader reads, from the tests' own writer.
// Usage: make_fuzz_seeds <directory>
#include <cstdio>
#include <string>
#include <vector>

#include "support/bmp_writer.h"

namespace {

using namespace bmp_writer;

// Few colours in runs and single pixels, so the RLE encoder writes both
// kinds of code; odd widths give rows that need padding.
Picture MakePicture(int width, int height, unsigned bitCount) {
  // 0 stands for direct colour. The other counts stay within what the depth can index: 2 of 2, 11
  // of 16, 40 of 256.
  const int colours = bitCount == 1 ? 2 : bitCount == 4 ? 11 : bitCount == 8 ? 40 : 0;
  Picture p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (colours) {
        // Each group of four pixels is a run of three and a single one: at 8 bits, row 0 starts 0
        // 0 0 1 5 5 5 6. With two colours the singles merge into their neighbours.
        const int i = ((x / 4) * 5 + y * 3 + (x % 4 == 3)) % colours;
        // Green differs for every index, so no two indexes collapse into one colour.
        p.at(x, y) = Rgb{uint8_t(i * 7 + 3), uint8_t(255 - i), uint8_t(i * 45 + 100)};
      } else {
        p.at(x, y) = Rgb{uint8_t(x * 37 + y * 11), uint8_t((x * 13) ^ (y * 29)), uint8_t(255 - x * 5 - y * 17)};
      }
    }
  return p;
}


// The name becomes the file's stem, so it must be unique: a repeated one would overwrite the
// earlier seed.
struct Seed {
  const char* name;
  Format format;
  int width;
  int height;
};

// Each entry keeps to what ParseHeaders accepts: no 16 or 32 bits under the 12-byte header, no
// top-down run-length data, and masks that are single runs of bits without overlap.
const Seed kSeeds[] = {
    {"core1", MakeFormat(12, 1), 13, 4},
    {"core4", MakeFormat(12, 4), 7, 5},
    {"core8", MakeFormat(12, 8), 5, 3},
    {"core24", MakeFormat(12, 24), 5, 3},
    {"core8-short-palette", MakeFormat(12, 8, kRgb, false, 0, 0, 0, 30), 9, 3},
    {"info1", MakeFormat(40, 1), 33, 3},
    {"info4", MakeFormat(40, 4), 13, 4},
    {"info8", MakeFormat(40, 8), 31, 5},
    {"info16", MakeFormat(40, 16), 7, 3},
    {"info24", MakeFormat(40, 24), 5, 3},
    {"info24-1x1", MakeFormat(40, 24), 1, 1},
    {"info32", MakeFormat(40, 32), 7, 2},
    {"info1-topdown", MakeFormat(40, 1, kRgb, true), 9, 3},
    {"info4-topdown", MakeFormat(40, 4, kRgb, true), 5, 4},
    {"info8-topdown", MakeFormat(40, 8, kRgb, true), 7, 3},
    {"info16-topdown", MakeFormat(40, 16, kRgb, true), 5, 2},
    {"info24-topdown", MakeFormat(40, 24, kRgb, true), 5, 3},
    {"info32-topdown", MakeFormat(40, 32, kRgb, true), 3, 3},
    {"info8-short-palette", MakeFormat(40, 8, kRgb, false, 0, 0, 0, 17), 11, 4},
    {"info4-short-palette", MakeFormat(40, 4, kRgb, false, 0, 0, 0, 3), 11, 4},
    {"rle8", MakeFormat(40, 8, kRle8), 13, 5},
    {"rle8-wide", MakeFormat(40, 8, kRle8), 301, 2},
    {"rle4", MakeFormat(40, 4, kRle4), 13, 5},
    {"rle4-wide", MakeFormat(40, 4, kRle4), 299, 2},
    {"rle8-short-palette", MakeFormat(40, 8, kRle8, false, 0, 0, 0, 9), 11, 4},
    {"bitfields16-565", MakeFormat(40, 16, kBitFields, false, 0xF800, 0x07E0, 0x001F), 5, 3},
    {"bitfields16-444", MakeFormat(40, 16, kBitFields, false, 0x0F00, 0x00F0, 0x000F), 5, 3},
    {"bitfields16-blue-high", MakeFormat(40, 16, kBitFields, false, 0x0001, 0x07FE, 0xF800), 5, 3},
    {"bitfields32-default", MakeFormat(40, 32, kBitFields, false, 0xFF0000, 0x00FF00, 0x0000FF), 5, 3},
    {"bitfields32-101010", MakeFormat(40, 32, kBitFields, false, 0x3FF00000, 0x000FFC00, 0x000003FF), 5, 3},
    {"bitfields32-rgbx-topdown", MakeFormat(40, 32, kBitFields, true, 0xFF000000, 0x00FF0000, 0x0000FF00), 5, 3},
    {"v2-bitfields32", MakeFormat(52, 32, kBitFields, false, 0x00FF0000, 0x0000FF00, 0x000000FF), 5, 3},
    {"v3-bitfields16", MakeFormat(56, 16, kBitFields, false, 0xF800, 0x07E0, 0x001F), 5, 3},
    {"v4-pal8", MakeFormat(108, 8), 5, 3},
    {"v4-rgb24", MakeFormat(108, 24), 7, 3},
    {"v4-rle8", MakeFormat(108, 8, kRle8), 9, 3},
    {"v5-pal4", MakeFormat(124, 4), 5, 3},
    {"v5-rgb32-topdown", MakeFormat(124, 32, kRgb, true), 5, 3},
    {"v5-bitfields16", MakeFormat(124, 16, kBitFields, false, 0x7C00, 0x03E0, 0x001F), 7, 3},
    {"v5-rle4", MakeFormat(124, 4, kRle4), 9, 3},
};

// RLE codes the writer never produces: deltas, early ends, odd literals,
// codes past the row's end and the last row.
std::vector<uint8_t> HandRunLength(Compression compression, const std::vector<uint8_t>& codes) {
  Picture palette(4, 3);
  const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) palette.at(x, y) = y == 0 ? colours[x] : colours[0];
  std::vector<uint8_t> bytes = EncodeBmp(palette, MakeFormat(40, compression == kRle4 ? 4 : 8, compression));
  // Offset 10 of the file holds where the pixels start. Two bytes of it are enough, as 14 + 40 +
  // 256 * 4 is only 1078. Cutting there keeps the headers and palette and drops the encoder's own
  // codes, so the given ones take their place.
  bytes.resize(bytes[10] | bytes[11] << 8);
  bytes.insert(bytes.end(), codes.begin(), codes.end());
  return bytes;
}

// Rows encoded with their padding as pixels, as some writers do: the file
// of a picture as wide as the rows are long, its header naming the narrower
// width.
std::vector<uint8_t> PaddedRows(Compression compression, int width, int rowPixels) {
  const unsigned bitCount = compression == kRle4 ? 4 : 8;
  std::vector<uint8_t> bytes =
      EncodeBmp(MakePicture(rowPixels, 4, bitCount), MakeFormat(40, uint16_t(bitCount), compression));
  // The width is the little-endian field at 14 + 4. Only the header changes: with 13 over rows of
  // 16, the decoder has to clip the last three pixels of each row.
  for (int i = 0; i < 4; ++i) bytes[18 + i] = uint8_t(uint32_t(width) >> (8 * i));
  return bytes;
}

// The file is closed even after a short write, and a failing fclose counts as failure too, since
// buffered bytes may reach the disk only then.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  // WriteFile stands left of the && so that one failure doesn't stop the remaining seeds from
  // being written.
  for (const Seed& s : kSeeds)
    ok = WriteFile(dir + "/" + s.name + ".bmp", EncodeBmp(MakePicture(s.width, s.height, s.format.bitCount), s.format)) && ok;
  // On the 4x3 picture: two pixels, a delta from (2, 0) to (3, 1), one pixel, end of line, then a
  // literal of three bytes with a padding byte, and the end.
  ok = WriteFile(dir + "/rle8-delta.bmp", HandRunLength(kRle8, {2, 0, 0, 2, 1, 1, 1, 1, 0, 0, 0, 3, 2, 2, 2, 0, 0, 1})) && ok;
  // The same path at 4 bits; the three-pixel literal fills two bytes and needs no padding.
  ok = WriteFile(dir + "/rle4-delta.bmp", HandRunLength(kRle4, {2, 0x00, 0, 2, 1, 1, 1, 0x10, 0, 0, 0, 3, 0x22, 0x20, 0, 1})) && ok;
  ok = WriteFile(dir + "/rle4-odd-run.bmp", HandRunLength(kRle4, {3, 0x12, 0, 1})) && ok;
  // Ends after the bottom row, so the two rows above stay black.
  ok = WriteFile(dir + "/rle8-early-end.bmp", HandRunLength(kRle8, {4, 1, 0, 0, 0, 1})) && ok;
  ok = WriteFile(dir + "/rle8-padded-rows.bmp", PaddedRows(kRle8, 13, 16)) && ok;
  ok = WriteFile(dir + "/rle4-padded-rows.bmp", PaddedRows(kRle4, 13, 16)) && ok;
  // The literal of five is cut at four, the delta's 9 stops at the row's end while moving up one
  // row, and the run of six shows nothing. The second end of line passes the last row and ends
  // decoding, leaving the third unread.
  ok = WriteFile(dir + "/rle8-past-the-edges.bmp",
                 HandRunLength(kRle8, {0, 5, 1, 1, 1, 1, 2, 0, 0, 2, 9, 1, 6, 1, 0, 0, 0, 0, 0, 0})) && ok;
  if (!ok) {
    fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], dir.c_str());
    return 1;
  }
  return 0;
}
