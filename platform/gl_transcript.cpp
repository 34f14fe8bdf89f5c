/*
 * Writes each argument as its raw double bits, so two transcripts match exactly when the bits do;
 * pixel data is reduced to a size and hash on its call's line.
 */
#include "platform/gl_transcript.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace gltranscript {

void AppendCall(std::string* out, const char* name, const double* args, int count) {
  out->append(name);
  for (int i = 0; i < count; ++i) {
    uint64_t bits;
    std::memcpy(&bits, &args[i], sizeof bits);
    char hex[20];
    // 1.0 gives 3ff0000000000000, and 0.0 and -0.0 differ.
    std::snprintf(hex, sizeof hex, " %016" PRIx64, bits);
    out->append(hex);
  }
  out->push_back('\n');
}

void AppendPixels(std::string* out, const uint8_t* bytes, size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  char text[64];
  std::snprintf(text, sizeof text, " pixels %zu %016" PRIx64, size, hash);
  // Pixels must directly follow their AppendCall.
  if (!out->empty() && out->back() == '\n') out->pop_back();
  out->append(text);
  out->push_back('\n');
}

}  // namespace gltranscript
