// The program's one view of the platform: Win32, WGL, OpenGL and GLU.
// On Windows this is the system's own headers. Elsewhere it declares the
// Win32 and WGL subset the program uses, with the real names, numeric values
// and record layouts, and takes GL and GLU from the system's headers.
// wincore implements the subset once (platform/wincore), over the host
// beneath it (platform/sdl, platform/web or platform/null); GL is the
// system's natively and the GL 1.1 subset (platform/gl11) in the browser.
// Any program written against this header links any of them.
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <GL/gl.h>
#include <GL/glu.h>

#else

#include <stddef.h>
#include <stdint.h>

#include <GL/gl.h>
#include <GL/glu.h>

// Calling conventions only matter on 32-bit Windows.
#define WINAPI
#define CALLBACK
#ifndef APIENTRY
#define APIENTRY
#endif

// Fixed-width types keep Windows' sizes on every host: LONG stays 32 bits even where the host's
// own long has 64.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef char CHAR;
typedef WORD ATOM;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
// The message parameters are as wide as a pointer, so either can carry an address or a handle: 4
// bytes on a 32-bit target, 8 on a 64-bit one.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

// Each handle points to a struct of its own that is never defined here, so the compiler rejects an
// HDC passed as an HWND, and nobody can dereference one by mistake. HMODULE and HCURSOR are plain
// aliases and mix freely with HINSTANCE and HICON.
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HDC__* HDC;
typedef struct HGLRC__* HGLRC;
typedef struct HICON__* HICON;
typedef HICON HCURSOR;
typedef struct HBRUSH__* HBRUSH;
typedef struct HMENU__* HMENU;

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT;

typedef struct tagPOINTL {
  LONG x;
  LONG y;
} POINTL;

// right and bottom lie just outside the rectangle, so the width is right - left with nothing
// added.
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA;

// The order of the fields leaves no padding: 8 bytes up to dwFlags, 20 single bytes, then three
// DWORDs make the 40 that is asserted below.
typedef struct tagPIXELFORMATDESCRIPTOR {
  WORD nSize;
  WORD nVersion;
  DWORD dwFlags;
  BYTE iPixelType;
  BYTE cColorBits;
  BYTE cRedBits;
  BYTE cRedShift;
  BYTE cGreenBits;
  BYTE cGreenShift;
  BYTE cBlueBits;
  BYTE cBlueShift;
  BYTE cAlphaBits;
  BYTE cAlphaShift;
  BYTE cAccumBits;
  BYTE cAccumRedBits;
  BYTE cAccumGreenBits;
  BYTE cAccumBlueBits;
  BYTE cAccumAlphaBits;
  BYTE cDepthBits;
  BYTE cStencilBits;
  BYTE cAuxBuffers;
  BYTE iLayerType;
  BYTE bReserved;
  DWORD dwLayerMask;
  DWORD dwVisibleMask;
  DWORD dwDamageMask;
} PIXELFORMATDESCRIPTOR;

// The display variant of the union is the one this program uses; the
// printer fields share its 16 bytes.
typedef struct _devicemodeA {
  BYTE dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  // Tells which of the other fields count, as a sum of DM_ bits; a field whose bit is missing is
  // ignored however it is filled in.
  DWORD dmFields;
  // Both variants take 16 bytes, eight 2-byte fields or a POINTL and two DWORDs, so the fields
  // after the union keep their offsets. The names are part of the path here: u.display.dmPosition.
  union {
    struct {
      int16_t dmOrientation;
      int16_t dmPaperSize;
      int16_t dmPaperLength;
      int16_t dmPaperWidth;
      int16_t dmScale;
      int16_t dmCopies;
      int16_t dmDefaultSource;
      int16_t dmPrintQuality;
    } printer;
    struct {
      POINTL dmPosition;
      DWORD dmDisplayOrientation;
      DWORD dmDisplayFixedOutput;
    } display;
  } u;
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
  int16_t dmTTOption;
  int16_t dmCollate;
  BYTE dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEA;

#ifdef __cplusplus
// These stop the build when a type or a field's place drifts from Windows' layout. For DEVMODEA,
// 32 name bytes and four WORDs put dmFields at 40.
static_assert(sizeof(POINT) == 8, "POINT");
static_assert(sizeof(RECT) == 16, "RECT");
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR");
static_assert(offsetof(DEVMODEA, dmFields) == 40, "DEVMODEA.dmFields");
static_assert(offsetof(DEVMODEA, dmBitsPerPel) == 104, "DEVMODEA.dmBitsPerPel");
// The field starts at 120 and ends at 124, which is also the size of a record that stops there.
static_assert(offsetof(DEVMODEA, dmDisplayFrequency) + sizeof(DWORD) == 124,
              "DEVMODEA up to dmDisplayFrequency");
static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA");
// Four pointer-sized slots, with message padded to fill one on 64-bit, then 12 bytes for time and
// pt. A 64-bit target adds 4 bytes of tail padding: 32 + 12 + 4 = 48, against 28 on a 32-bit one.
static_assert(sizeof(MSG) == 4 * sizeof(void*) + 12 + (sizeof(void*) == 8 ? 4 : 0),
              "MSG");
#endif

// Going through uintptr_t lets these macros take pointers as well as integers of any width.
#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
// Takes bits 16 to 31 only, even of a 64-bit value: 0x02580320 gives 0x0258, which is 600, and
// LOWORD gives 0x0320, which is 800.
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
// Each half is cut to 16 bits first, so a negative low half cannot spill into the high one. The
// shift is done on a DWORD to keep a high half of 0x8000 or more out of a signed overflow.
#define MAKELONG(a, b) \
  ((LONG)(((WORD)(((uintptr_t)(a)) & 0xffff)) | ((DWORD)((WORD)(((uintptr_t)(b)) & 0xffff))) << 16))
// The step through DWORD stops sign extension on 64-bit targets: a high half of 0x8000 gives
// 0x80000000, with the upper 32 bits zero.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// Packs a 16-bit number into a string pointer. The result is no address, so it must not be read as
// text.
#define MAKEINTRESOURCEA(i) ((LPSTR)((uintptr_t)((WORD)(i))))
#define IDC_ARROW MAKEINTRESOURCEA(32512)

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
// The system variants, sent for keys pressed with Alt and for F10, sit 4 above their plain
// counterparts, so a handler for WM_KEYDOWN alone misses them.
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSCOMMAND 0x0112

#define SC_CLOSE 0xF060
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define WA_INACTIVE 0
#define WA_ACTIVE 1

// Letters and digits have no names here: their key codes are the ASCII codes of the capitals and
// digits, so 'Q' stands for its key.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// The function keys run on without gaps: VK_F1 + 3 is VK_F4, and VK_F1 + 11 is VK_F12.
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_OWNDC 0x0020

#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u

#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

// Bits for dmFields, combined with OR: size and depth together are 0x001C0000.
#define DM_BITSPERPEL 0x00040000
#define DM_PELSWIDTH 0x00080000
#define DM_PELSHEIGHT 0x00100000

#define CDS_FULLSCREEN 0x00000004

// Test for equality with this one: RESTART is positive and the failures are negative, so a check
// for less than 0 lets RESTART through as success.
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)

#define MB_OK 0x00000000
#define IDOK 1

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// Leaves the message queued, so the next look finds the same one again.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#ifdef __cplusplus
extern "C" {
#endif

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                            DWORD style, int x, int y, int width, int height,
                            HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param);
BOOL WINAPI ShowWindow(HWND window, int showCommand);
BOOL WINAPI UpdateWindow(HWND window);
HWND WINAPI SetFocus(HWND window);
// Does not wait: FALSE means that no message was there. WM_QUIT comes back with TRUE like other
// messages, so a loop built on this has to test for it.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags);
// Waits for a message and returns FALSE for WM_QUIT, which is what ends a loop written around it.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
// Character messages are made from key messages here, so a loop that wants WM_CHAR calls this
// before DispatchMessageA.
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
// The text comes before the caption, the reverse of host::ShowMessageBox and page::MessageBox;
// both are strings, so the compiler cannot catch a swap.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
// Has to come before wglCreateContext, and Windows lets a window's pixel format be set only once.
BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL WINAPI SwapBuffers(HDC dc);

// A null mode with flags 0 returns to the desktop's own mode.
LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

HGLRC WINAPI wglCreateContext(HDC dc);
// Null for both arguments releases the current context.
BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context);
BOOL WINAPI wglDeleteContext(HGLRC context);

#ifdef __cplusplus
// The attribute is kept from C compilers that lack this spelling; the declaration itself serves
// both languages.
[[noreturn]]
#endif
void WINAPI ExitProcess(UINT exitCode);

// The windowed program's entry point, called by the layer's main().
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                   int showCommand);

#ifdef __cplusplus
}
#endif

#endif
