// Our DIB decoder beside stb_image on the same 4096 × 4096 files in memory.
// Both produce 3 bytes a pixel; stb has no RLE, so RLE8 stands alone.
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bmp_files.h"
#include "bench/ratios.h"
#include "platform/bitmap/glaux.h"

namespace {

constexpr int kSide = 4096;

// Makes each kind's file on first use and keeps it for the whole process, so both decoders read
// the same bytes. The enum's value is the index, so the array needs a slot for every BmpKind.
const std::vector<uint8_t>& File(bench::BmpKind kind) {
  static std::vector<uint8_t> files[4];
  std::vector<uint8_t>& file = files[static_cast<int>(kind)];
  if (file.empty()) file = bench::MakeBmp(kind, kSide);
  return file;
}

// A timing of two decoders means nothing if they disagree: ours is bottom
// row first with padded rows, stb's top row first and packed.
bool SameDecode(const AUX_RGBImageRec* ours, const unsigned char* theirs, int width, int height) {
  if (ours->sizeX != width || ours->sizeY != height) return false;
  const size_t row = size_t(width) * 3;
  // Rounds up to a multiple of 4: a width of 3 has 9 bytes of pixels and a stride of 12, while at
  // 4096 the 12288 bytes need no padding.
  const size_t stride = (row + 3) & ~size_t{3};
  // Compares pixel bytes only, so whatever the padding holds cannot cause a mismatch.
  for (int y = 0; y < height; ++y)
    if (std::memcmp(ours->data + stride * size_t(height - 1 - y), theirs + row * size_t(y), row))
      return false;
  return true;
}

// Decodes the file once with each decoder. An error set here, before the timing loop, keeps that
// loop from running and makes the program return 1.
void Agree(benchmark::State& state, bench::BmpKind kind) {
  const std::vector<uint8_t>& file = File(kind);
  AUX_RGBImageRec* ours = auxDIBImageDecode(file.data(), file.size(), nullptr);
  int width = 0, height = 0, channels = 0;
  unsigned char* theirs =
      stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &channels, 3);
  // The null tests must come first, as SameDecode reads through both pointers.
  if (!ours || !theirs || !SameDecode(ours, theirs, width, height))
    state.SkipWithError("our decoder and stb_image disagree on this file");
  // Reached after a failed decode too; both calls accept null.
  free(ours);
  stbi_image_free(theirs);
}

void SetRates(benchmark::State& state, size_t fileBytes) {
  // Bytes are those of the encoded file, so the byte rate of RLE8 does not compare with that of
  // the uncompressed kinds. The pixel rate does, since every kind has the same picture size.
  state.SetBytesProcessed(int64_t(fileBytes) * state.iterations());
  state.counters["pixels"] = benchmark::Counter(double(kSide) * kSide,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Ours(benchmark::State& state, bench::BmpKind kind) {
  const std::vector<uint8_t>& file = File(kind);
  // Stays ahead of the loop, where the timer is not yet running, so the two extra decodes are not
  // counted.
  if (kind != bench::BmpKind::kRle8) Agree(state, kind);
  for (auto _ : state) {
    AUX_RGBImageRec* image = auxDIBImageDecode(file.data(), file.size(), nullptr);
    if (!image) {
      state.SkipWithError("decode failed");
      // SkipWithError does not leave the loop by itself; without the break the null image would be
      // read below.
      break;
    }
    benchmark::DoNotOptimize(image->data[0]);
    // Freed inside the timed loop, as in BM_Stb, so both sides pay for allocation and release.
    free(image);
  }
  SetRates(state, file.size());
}

void BM_Stb(benchmark::State& state, bench::BmpKind kind) {
  const std::vector<uint8_t>& file = File(kind);
  for (auto _ : state) {
    int width, height, channels;
    unsigned char* pixels =
        stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &channels, 3);
    if (!pixels) {
      state.SkipWithError(stbi_failure_reason());
      break;
    }
    benchmark::DoNotOptimize(pixels[0]);
    stbi_image_free(pixels);
  }
  SetRates(state, file.size());
}

// The name argument becomes part of the benchmark's name, as in BM_Ours/bgr24. The ratios below
// look results up by that text, so a name changed in one place only prints n/a.
#define LOADER_BENCHMARKS(name, kind)                                                  \
  BENCHMARK_CAPTURE(BM_Ours, name, kind)->Unit(benchmark::kMillisecond)->UseRealTime(); \
  BENCHMARK_CAPTURE(BM_Stb, name, kind)->Unit(benchmark::kMillisecond)->UseRealTime()

LOADER_BENCHMARKS(bgr24, bench::BmpKind::kBgr24);
LOADER_BENCHMARKS(palette8, bench::BmpKind::kPalette8);
LOADER_BENCHMARKS(bitfields32, bench::BmpKind::kBitFields32);
BENCHMARK_CAPTURE(BM_Ours, rle8, bench::BmpKind::kRle8)->Unit(benchmark::kMillisecond)->UseRealTime();

// stb's time over ours: the throughput ratio.
const bench::Ratio kBgr24("loader 24-bit: our throughput / stb_image's (bound: at least 1.5)",
                          "BM_Stb/bgr24", "BM_Ours/bgr24");
// The first benchmark's time is divided by the second's: 30 ms for stb_image against 20 ms for
// ours would give 1.5.
const bench::Ratio kPalette8("loader 8-bit palette: our throughput / stb_image's (bound: at least 1)",
                             "BM_Stb/palette8", "BM_Ours/palette8");
const bench::Ratio kBitFields32("loader 32-bit bit fields: our throughput / stb_image's (bound: at least 1)",
                                "BM_Stb/bitfields32", "BM_Ours/bitfields32");
// Against our own uncompressed 8-bit: what the run-length codes cost a pixel.
const bench::Ratio kRle8("loader RLE8: our time / our uncompressed 8-bit time",
                         "BM_Ours/rle8", "BM_Ours/palette8");

}  // namespace
