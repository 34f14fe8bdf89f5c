// Writes the pictures that the browser tests give the page as a visitor's
// own, all from the tests' BMP writer and the loader's fixtures, and what
// the loader makes of each, decoded here by the same loader:
//
//   flagdemo_page_pictures <folder> [<width>x<height>...]
//
// The folder gets every fixture (variant-*, clipped-*, malformed-*), a few
// hostile headers (hostile-*), four-colours.bmp (300 × 200, magenta, cyan,
// orange and purple quarters: colours the flag does not have) and that
// picture again at each size asked for (four-colours-<w>x<h>.bmp), and
// pictures.json, one line a file:
//   {"file": ..., "group": ..., "width": W, "height": H, "hash": "..."}  decoded
//   {"file": ..., "group": ..., "refused": "<the loader's reason>"}      refused
//   {"file": ..., "group": ..., "pixel_bytes": N}  left to the page: its pixels
//                                                  alone would take N bytes
// hash is FNV-1a over the decoded rows as the GL reads them (bottom row
// first, each padded to 4 bytes but the last), in lower-case hex.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bitmap/glaux.h"
#include "support/bmp_fixtures.h"
#include "support/bmp_writer.h"

namespace {

using namespace bmp_fixtures;

struct Output {
  std::string folder;
  FILE* manifest;
};

uint32_t Fnv1a(const unsigned char* bytes, size_t size) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// pixelBytes, when not 0, is what the picture's rows would take: such a
// picture is left to the page rather than decoded here.
void Write(Output& out, const std::string& group, const std::string& name,
           const std::vector<uint8_t>& bytes, uint64_t pixelBytes = 0) {
  const std::string file = group + "-" + name + ".bmp";
  FILE* f = std::fopen((out.folder + "/" + file).c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(file.c_str());
    std::exit(1);
  }
  std::fprintf(out.manifest, "{\"file\": \"%s\", \"group\": \"%s\", ", file.c_str(), group.c_str());
  if (pixelBytes) {
    std::fprintf(out.manifest, "\"pixel_bytes\": %llu}\n", static_cast<unsigned long long>(pixelBytes));
    return;
  }
  // From a block one byte longer, as the loader reads a file: never null,
  // not even for an empty file.
  std::vector<uint8_t> block(bytes);
  block.push_back(0);
  const char* reason = nullptr;
  AUX_RGBImageRec* image = auxDIBImageDecode(block.data(), bytes.size(), &reason);
  if (!image) {
    std::fprintf(out.manifest, "\"refused\": \"%s\"}\n", reason);
    return;
  }
  // GL reads each row padded to 4 bytes but the last, which ends at its
  // last pixel.
  const size_t stride = (size_t(image->sizeX) * 3 + 3) & ~size_t{3};
  const size_t read = stride * size_t(image->sizeY - 1) + size_t(image->sizeX) * 3;
  std::fprintf(out.manifest, "\"width\": %d, \"height\": %d, \"hash\": \"%08x\"}\n", image->sizeX,
               image->sizeY, Fnv1a(image->data, read));
  std::free(image);
}

Picture FourColours(int width, int height) {
  const Rgb magenta{255, 0, 255}, cyan{0, 255, 255}, orange{255, 128, 0}, purple{128, 0, 128};
  Picture p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2, bottom = y >= height / 2;
      p.at(x, y) = bottom ? (right ? purple : orange) : (right ? cyan : magenta);
    }
  return p;
}

// A run-length file of the sides given whose codes end the picture at once.
std::vector<uint8_t> RunLengthHeader(uint32_t width, uint32_t height) {
  return Set32(Set32(RunLengthFile(kRle8, {0, 1}), kWidth, width), kHeight, height);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder> [<width>x<height>...]\n", argv[0]);
    return 2;
  }
  Output out{argv[1], std::fopen((std::string(argv[1]) + "/pictures.json").c_str(), "w")};
  if (!out.manifest) {
    std::perror(argv[1]);
    return 1;
  }
  for (const Variant& v : kVariants) Write(out, "variant", v.name, EncodeBmp(PictureFor(v), v.format));
  for (const Clipped& c : kClipped)
    Write(out, "clipped", c.name, RunLengthFile(c.compression, c.codes, int(std::strlen(c.rows[0]))));
  for (const Malformed& m : kMalformed) Write(out, "malformed", m.name, m.make());

  // 30000 × 30000 from a few bytes: uncompressed, its pixel data is short;
  // run-length, its pixels would pass the loader's 2 GiB. 20000 × 20000
  // run-length passes the loader's limits and not the page's memory.
  Write(out, "hostile", "30000x30000", Set32(Set32(Valid24(), kWidth, 30000), kHeight, 30000));
  Write(out, "hostile", "30000x30000-rle8", RunLengthHeader(30000, 30000));
  Write(out, "hostile", "20000x20000-rle8", RunLengthHeader(20000, 20000), uint64_t{60000} * 20000);

  Write(out, "four", "colours", EncodeBmp(FourColours(300, 200), MakeFormat(40, 24)));
  for (int i = 2; i < argc; ++i) {
    int width = 0, height = 0;
    if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
      std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[i]);
      return 2;
    }
    Write(out, "four", std::string("colours-") + argv[i],
          EncodeBmp(FourColours(width, height), MakeFormat(40, 24)));
  }
  return std::fclose(out.manifest) == 0 ? 0 : 1;
}
