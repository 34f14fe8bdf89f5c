// libFuzzer target for the in-memory DIB decoder. A decoded record must
// describe a buffer it really owns: its sides within the loader's limit and
// every byte of its 4-byte-aligned rows readable, so that an undersized
// allocation shows up under ASan here rather than later inside the GL.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/bitmap/glaux.h"

namespace {

[[noreturn]] void Fail(const char* what, const AUX_RGBImageRec* image) {
  fprintf(stderr, "dib_decode_fuzzer: %s (sizeX %d, sizeY %d)\n", what, int(image->sizeX),
          int(image->sizeY));
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so a read one byte past the end is
  // caught even where libFuzzer hands over a larger buffer.
  unsigned char* bytes = static_cast<unsigned char*>(malloc(size ? size : 1));
  if (size) memcpy(bytes, data, size);
  const char* reason = nullptr;
  AUX_RGBImageRec* image = auxDIBImageDecode(bytes, size, &reason);
  free(bytes);
  if (!image) {
    if (!reason) abort();  // every refusal says why
    return 0;
  }
  if (image->sizeX < 1 || image->sizeX > AUX_MAX_IMAGE_SIDE) Fail("sizeX out of range", image);
  if (image->sizeY < 1 || image->sizeY > AUX_MAX_IMAGE_SIDE) Fail("sizeY out of range", image);
  if (!image->data) Fail("no pixel data", image);
  const size_t stride = (size_t(image->sizeX) * 3 + 3) & ~size_t{3};
  const size_t width = size_t(image->sizeX) * 3;
  // Every byte is read, the padding must be zero, and the sum keeps the
  // reads from being optimised away.
  unsigned sum = 0;
  for (size_t row = 0; row < size_t(image->sizeY); ++row) {
    const unsigned char* line = image->data + row * stride;
    for (size_t i = 0; i < width; ++i) sum += line[i];
    for (size_t i = width; i < stride; ++i)
      if (line[i] != 0) Fail("row padding is not zero", image);
  }
  volatile unsigned sink = sum;
  (void)sink;
  free(image);
  return 0;
}
