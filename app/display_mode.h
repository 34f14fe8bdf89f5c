#pragma once

#include <stdint.h>

// Switches the display temporarily (not stored in the system's settings).
// A bitsPerPixel of 0 keeps the current colour depth. Returns -1 when the
// mode was set and 0 otherwise: -1 for true is the program's own truth
// value since its first form, and no caller reads it.
int32_t SetFullscreenMode(int32_t width, int32_t height, int32_t bitsPerPixel);

// Back to the mode the display had before any temporary change.
void RestoreDisplayMode();
