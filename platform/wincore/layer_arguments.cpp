/*
 * Compares the arguments of Win32 calls with fixed masks and constants; a flag word is masked with
 * the accepted bits inverted, so one leftover bit is enough to refuse it. The checks keep no
 * state, and only CheckDisplayChange hands back an answer. A null class record or pixel format
 * descriptor passes without complaint, which leaves the failure value to the caller's own null
 * test. Unsupported does not return, so each test may rely on the ones above it having passed.
 */
#include "platform/wincore/layer_arguments.h"

#include "platform/wincore/wincore.h"

namespace wincore {
namespace {

constexpr UINT kClassStyles = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
// WS_VISIBLE is not among these, so a window has to be created hidden and brought up through
// ShowWindow.
constexpr DWORD kWindowStyles = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kRequiredFormatFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
constexpr DWORD kKnownFormatFlags = kRequiredFormatFlags | PFD_DOUBLEBUFFER;
constexpr DWORD kSizeFields = DM_PELSWIDTH | DM_PELSHEIGHT;
constexpr DWORD kKnownFields = kSizeFields | DM_BITSPERPEL;
// The record up to dmDisplayFrequency, the smallest that holds every field
// read.
constexpr WORD kSmallestRecord = 124;

}  // namespace

void CheckClass(const WNDCLASSA* wndClass) {
  if (!wndClass) return;
  // Every window gets its own device context, so CS_OWNDC is always met;
  // redraw styles need nothing since the program repaints with GL.
  if (wndClass->style & ~kClassStyles) Unsupported("RegisterClassA", "class style");
  if (wndClass->cbClsExtra || wndClass->cbWndExtra)
    Unsupported("RegisterClassA", "extra class or window bytes");
  if (wndClass->hIcon || wndClass->hbrBackground || wndClass->lpszMenuName)
    Unsupported("RegisterClassA", "icon, background brush or menu");
}

// IDC_ARROW is an integer identifier in the form of a pointer, so comparing pointers is enough and
// the name is not read as a string.
void CheckCursor(HINSTANCE instance, LPCSTR cursorName) {
  if (instance || cursorName != IDC_ARROW)
    Unsupported("LoadCursorA", "cursor other than the system's IDC_ARROW");
}

void CheckWindow(DWORD exStyle, DWORD style, HWND parent, HMENU menu, LPVOID param) {
  if (exStyle) Unsupported("CreateWindowExA", "extended style");
  // WS_CLIPCHILDREN alone fails the first half for want of WS_POPUP; WS_POPUP | WS_VISIBLE fails
  // the second because WS_VISIBLE is left over.
  if (!(style & WS_POPUP) || (style & ~kWindowStyles))
    Unsupported("CreateWindowExA", "style other than a hidden WS_POPUP");
  if (parent || menu) Unsupported("CreateWindowExA", "parent window or menu");
  if (param) Unsupported("CreateWindowExA", "creation parameter");
}

void CheckShowCommand(int showCommand) {
  if (showCommand != SW_SHOW && showCommand != SW_SHOWNORMAL &&
      showCommand != SW_SHOWDEFAULT && showCommand != SW_HIDE)
    Unsupported("ShowWindow", "show command");
}

void CheckMessageFilter(const char* function, HWND window, UINT filterMin, UINT filterMax) {
  if (window) Unsupported(function, "window filter");
  if (filterMin || filterMax) Unsupported(function, "message range");
}

void CheckPixelFormat(const PIXELFORMATDESCRIPTOR* descriptor) {
  if (!descriptor) return;
  if (descriptor->nVersion != 1) Unsupported("ChoosePixelFormat", "descriptor version");
  // The first half asks for both required flags, the second refuses unknown ones. PFD_DOUBLEBUFFER
  // is in the known set only, so it may be present or absent.
  if ((descriptor->dwFlags & kRequiredFormatFlags) != kRequiredFormatFlags ||
      (descriptor->dwFlags & ~kKnownFormatFlags))
    Unsupported("ChoosePixelFormat", "flags other than a double-buffered GL window");
  if (descriptor->iPixelType != PFD_TYPE_RGBA)
    Unsupported("ChoosePixelFormat", "colour-index pixels");
  if (descriptor->iLayerType != PFD_MAIN_PLANE)
    Unsupported("ChoosePixelFormat", "overlay or underlay planes");
  if (descriptor->cAccumBits || descriptor->cAuxBuffers)
    Unsupported("ChoosePixelFormat", "accumulation or auxiliary buffers");
}

bool CheckDisplayChange(const DEVMODEA* mode, DWORD flags) {
  if (!mode) {
    if (flags) Unsupported("ChangeDisplaySettingsA", "flags without a record");
    return false;
  }
  if (flags != CDS_FULLSCREEN)
    Unsupported("ChangeDisplaySettingsA", "a change other than CDS_FULLSCREEN");
  if (mode->dmSize < kSmallestRecord) Unsupported("ChangeDisplaySettingsA", "record size");
  // Width and height must both be marked and depth may be. Adding DM_DISPLAYFREQUENCY leaves a bit
  // outside the known fields and stops here.
  if ((mode->dmFields & ~kKnownFields) || (mode->dmFields & kSizeFields) != kSizeFields)
    Unsupported("ChangeDisplaySettingsA", "fields other than width, height and depth");
  return true;
}

}  // namespace wincore
