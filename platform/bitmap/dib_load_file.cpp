// auxDIBImageLoadA: reads the whole file, then decodes it in memory.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/bitmap/glaux.h"

namespace {

// The program shows no box and exits quietly when its texture cannot be
// loaded; away from Windows a user started it from a terminal and deserves to
// learn why it ended. The Windows loader never wrote anything.
void ReportFailure(LPCSTR fileName, const char* reason, const char* detail) {
#ifndef _WIN32
  if (detail)
    fprintf(stderr, "flagdemo: %s: %s (%s)\n", fileName, reason, detail);
  else
    fprintf(stderr, "flagdemo: %s: %s\n", fileName, reason);
#else
  (void)fileName;
  (void)reason;
  (void)detail;
#endif
}

// Returns a malloc'd copy of the file's bytes, or null with a reason and the
// system's own words for it.
unsigned char* ReadWholeFile(LPCSTR fileName, size_t* size, const char** reason,
                             const char** detail) {
  FILE* file = fopen(fileName, "rb");
  if (!file) {
    *reason = "cannot open file";
    *detail = strerror(errno);
    return nullptr;
  }
  unsigned char* bytes = nullptr;
  // The size comes from the file system: a directory opens fine on some
  // systems, and seeking to its end reports a nonsense length.
  struct stat status;
  const int64_t length = fstat(fileno(file), &status) == 0 ? int64_t(status.st_size) : -1;
  if (length < 0) {
    *reason = "cannot read file";
    *detail = strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    *reason = "not a regular file";
  } else if (uint64_t(length) > SIZE_MAX - 1 ||
             !(bytes = static_cast<unsigned char*>(malloc(size_t(length) + 1)))) {
    *reason = "file too large to read";
  } else if (fread(bytes, 1, size_t(length), file) != size_t(length)) {
    *reason = "cannot read file";
    *detail = ferror(file) ? strerror(errno) : "file changed while it was read";
    free(bytes);
    bytes = nullptr;
  } else {
    *size = size_t(length);
  }
  fclose(file);
  return bytes;
}

}  // namespace

extern "C" AUX_RGBImageRec* APIENTRY auxDIBImageLoadA(LPCSTR fileName) {
  if (!fileName) return nullptr;
  const char* reason = nullptr;
  const char* detail = nullptr;
  size_t size = 0;
  unsigned char* bytes = ReadWholeFile(fileName, &size, &reason, &detail);
  if (!bytes) {
    ReportFailure(fileName, reason, detail);
    return nullptr;
  }
  AUX_RGBImageRec* image = auxDIBImageDecode(bytes, size, &reason);
  free(bytes);
  if (!image) ReportFailure(fileName, reason, nullptr);
  return image;
}
