#pragma once

#include "platform/win32.h"

// A modal box with no owner and the caption "Error"; returns once closed.
void ShowErrorBox(LPCSTR text, UINT style);
