/*
 * Drops MessageBoxA's result, so callers never learn which button was pressed.
 */
#include "app/error_box.h"

void ShowErrorBox(LPCSTR text, UINT style) { MessageBoxA(nullptr, text, "Error", style); }
