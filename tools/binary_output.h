// Little-endian fields and a whole-file write, for the tools' binary formats
// (and the tests' bitmap writer, tests/support/bmp_writer.h).
// Built with the build machine's compiler in a cross build, so it uses the
// standard library only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace binary_output {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Writes bytes to path; on failure says why on stderr, leaves no partial
// file behind for the build to mistake for a finished one, and returns false.
inline bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::perror(path);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(path);
    std::remove(path);
    return false;
  }
  return true;
}

}  // namespace binary_output
