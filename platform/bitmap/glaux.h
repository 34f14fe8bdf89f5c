// Our own GLAUX-compatible bitmap loader: Windows DIB files decoded into the
// record that auxDIBImageLoadA has always returned.
#pragma once

#include <stddef.h>

#include "platform/win32.h"

#ifdef __cplusplus
extern "C" {
#endif

// RGB, 3 bytes a pixel, the picture's bottom row first; every row starts at a
// multiple of 4 bytes from data (zero bytes pad it), so GL's default unpack
// alignment reads it.
typedef struct _AUX_RGBImageRec {
  GLint sizeX;
  GLint sizeY;
  unsigned char* data;
} AUX_RGBImageRec;

// Larger sides are refused, and so is an image whose padded rows would take
// more than INT_MAX bytes: every size and offset then fits in an int, and the
// allocation stays possible in a 32-bit address space.
#define AUX_MAX_IMAGE_SIDE 32768

// Returns null when the file is missing, unreadable or not a bitmap this
// loader accepts. Run-length data is never a reason: as on Windows, what it
// encodes outside the image is clipped and what it leaves out stays black.
// The record and its pixels come from one malloc'd block: free(record)
// releases both.
AUX_RGBImageRec* APIENTRY auxDIBImageLoadA(LPCSTR fileName);

// The same decoder over bytes in memory. On failure returns null and, when
// reason is not null, points it at a static text saying why.
AUX_RGBImageRec* auxDIBImageDecode(const unsigned char* bytes, size_t size,
                                   const char** reason);

#ifdef __cplusplus
}
#endif
