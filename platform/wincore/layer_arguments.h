// What wincore implements of the program's Win32 calls. Each check ends the
// process through Unsupported, naming the function, on an argument outside
// it; the functions call them first and then do the work.
#pragma once

#include "platform/win32.h"

namespace wincore {

void CheckClass(const WNDCLASSA* wndClass);                        // RegisterClassA
void CheckCursor(HINSTANCE instance, LPCSTR cursorName);           // LoadCursorA
void CheckWindow(DWORD exStyle, DWORD style, HWND parent, HMENU menu, LPVOID param);  // CreateWindowExA
void CheckShowCommand(int showCommand);                            // ShowWindow
void CheckMessageFilter(const char* function, HWND window, UINT filterMin, UINT filterMax);
// A double-buffered (or single-buffered) RGBA window format with depth and
// stencil sizes, on the main plane; a non-null descriptor.
void CheckPixelFormat(const PIXELFORMATDESCRIPTOR* descriptor);    // ChoosePixelFormat
// A temporary change (CDS_FULLSCREEN) to a width and height, with or
// without a depth, or the return to the desktop's mode (null, 0). Returns
// true for a change, false for the return.
bool CheckDisplayChange(const DEVMODEA* mode, DWORD flags);        // ChangeDisplaySettingsA

}  // namespace wincore
