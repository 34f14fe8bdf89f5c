// auxDIBImageLoadA: reads the whole file, then decodes it in memory.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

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

// Opens the file only if it is a regular one. Opening a FIFO waits for a
// writer for ever, a device may wait or never end, and a socket does not
// open at all; each of them is refused for what it is, before any open
// that could block. On POSIX the open itself never blocks either, so a
// file swapped for a FIFO after the check cannot hang the program.
FILE* OpenRegularFile(LPCSTR fileName, const char** reason, const char** detail) {
  struct stat status;
  if (stat(fileName, &status) == 0 && !S_ISREG(status.st_mode)) {
    *reason = "not a regular file";
    return nullptr;
  }
#ifdef _WIN32
  FILE* file = fopen(fileName, "rb");
#else
  const int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  FILE* file = nullptr;
  if (fd >= 0) {
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      close(fd);
      *reason = "not a regular file";
      return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file = fdopen(fd, "rb");
    if (!file) close(fd);
  }
#endif
  if (!file) {
    *reason = "cannot open file";
    *detail = strerror(errno);
  }
  return file;
}

// Returns a malloc'd copy of the file's bytes, or null with a reason and the
// system's own words for it.
unsigned char* ReadWholeFile(LPCSTR fileName, size_t* size, const char** reason,
                             const char** detail) {
  FILE* file = OpenRegularFile(fileName, reason, detail);
  if (!file) return nullptr;
  unsigned char* bytes = nullptr;
  // The size comes from the file system, not from seeking to the end.
  struct stat status;
  const int64_t length = fstat(fileno(file), &status) == 0 ? int64_t(status.st_size) : -1;
  if (length < 0) {
    *reason = "cannot read file";
    *detail = strerror(errno);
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
