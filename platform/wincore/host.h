// The host beneath wincore: what a platform of ours gives the Win32 and WGL
// functions (platform/win32.h), which wincore defines once for every host.
//
// wincore keeps the Windows side: classes and windows, the message queue,
// the focus, device contexts and pixel-format indices, WGL handles, the
// keyboard's messages, the loud failure on anything outside what the
// program uses. A host keeps the screen side and translates: a surface
// behind each window, its GL contexts, its events, the display mode, a
// message box, the end of the process. Exactly one host is linked into a
// program (CMake picks it, as it picks Windows' own libraries on Windows),
// so these are plain functions, not a table of pointers.
//
// A new host is one folder: a .cpp defining every function in the first
// half of this header, calling the reports of the second half as its events
// arrive, a GL for its contexts, and one add_subdirectory line in
// platform/CMakeLists.txt. platform/null is the smallest complete one;
// docs/hosts.md walks through it.
#pragma once

#include "platform/win32.h"

namespace host {

// Each host defines these two as it likes; wincore only holds pointers.
struct Surface;
struct Context;

// What the host cannot do. wincore refuses these by name before asking,
// so a host never sees them.
struct Limits {
  bool oneSurface = false;           // one window at a time (a page has one canvas)
  bool surfaceAtOrigin = false;      // windows sit at 0, 0
  bool noStencil = false;            // pixel formats without a stencil buffer only
  bool oneContext = false;           // one GL context at a time
  bool displayNeedsSurface = false;  // the display is switched for a window
};
extern const Limits kLimits;

// ---- Surfaces ------------------------------------------------------------

// What CreateWindowExA asks of the surface beneath its window.
struct SurfaceRequest {
  const char* title;  // never null
  int x, y;
  int width, height;  // the client area, at least 1 × 1
  bool borderless;
};

// A hidden surface for a window being created, before the window's
// procedure sees WM_CREATE. Null, with the reason on stderr, when the host
// has nowhere to put one (no display): the program then reports that it
// has no window. A host may make the real thing later, when it is first
// shown or given a pixel format.
Surface* MakeSurface(const SurfaceRequest& request);

// Shows (raised, above the others) or hides it. False when the host failed
// to show it; hiding always succeeds.
bool ShowSurface(Surface* surface, bool visible);

// The surface takes the keyboard.
void FocusSurface(Surface* surface);

// Its window is gone. wincore calls this once a surface, where the window's
// record goes (or when no window came of it), and never names the surface
// again. Contexts made for it stay until DeleteContext.
void DestroySurface(Surface* surface);

// ---- Pixel formats and GL contexts ---------------------------------------

struct PixelFormat {
  bool doubleBuffer;
  int depthBits;
  int stencilBits;  // 0 when kLimits.noStencil
};

// Whether the host has a format like this for the surface. The sizes are
// wishes, as on Windows: a host gives at least what it has nearest.
bool ChoosePixelFormat(Surface* surface, const PixelFormat& format);

// Gives the surface that format; wincore calls it at most once a surface.
// False when the host failed. A host that has to make its window again for
// the format (SDL on X11, where the GL visual is fixed when the X window is
// made) carries everything over to the new one, a display switch made for
// the surface included: the switch survives, or this fails.
bool SetPixelFormat(Surface* surface, const PixelFormat& format);

// A GL context for a surface whose format is set, or null (the reason on
// stderr). Which context is current, if any, does not change.
Context* CreateContext(Surface* surface);

// Makes the context current on the surface; with both null, none is
// current. False when the host failed, and the current one is then none.
bool MakeCurrent(Surface* surface, Context* context);

// Never called for the current context: wincore makes none current first.
void DeleteContext(Context* context);

// Shows what was drawn since the last one. A host may give its system a
// turn here (a page waits for its next frame) and report events meanwhile.
// False when the surface has no GL to present.
bool Present(Surface* surface);

// ---- Events ----------------------------------------------------------------

// A host reports what arrives (through the functions at the end of this
// header) only inside PumpEvents, WaitForEvents and Present; never inside
// another of its functions, ShowMessageBox included: a modal box takes the
// user's keys, as it does on Windows.

// Reports what has arrived since the last call and returns without waiting.
void PumpEvents();

// Waits until something arrives, or a while has passed, then reports what
// arrived. A host may return with nothing (the page wakes every 100 ms, as
// a hidden page gets no animation frames; the null host as its script
// says); wincore then waits again. False when nothing ever could (no
// window system was started, or a null host with nothing scripted): wincore
// then fails loudly rather than wait for ever.
bool WaitForEvents();

// ---- The display ---------------------------------------------------------

struct DisplayMode {
  int width, height;
  int bitsPerPixel;  // 0: the display keeps its own depth
};

// A temporary switch of the display for the first window (null when there
// is none and kLimits.displayNeedsSurface is false). Returns:
// - DISP_CHANGE_SUCCESSFUL when the display is switched, or, where the
//   system lets a program switch only at a moment of its own (a page goes
//   full screen only on the user's click or key), when the switch is asked
//   of the system and waits only for that moment. The program goes on as
//   if switched, as it would on Windows, and RestoreDisplay withdraws a
//   switch still waiting;
// - DISP_CHANGE_BADMODE for a mode the display cannot show (a host that
//   scales its window to fill the screen, as the page does, shows every
//   size, but only its own depth);
// - DISP_CHANGE_FAILED when no switch can be made (a page the browser does
//   not let go full screen).
// A host should restore the mode however the process ends, as Windows does
// for a temporary change.
LONG SwitchDisplay(Surface* surface, const DisplayMode& mode);

// Puts the desktop's mode back, or withdraws a switch still waiting;
// called only while switched.
void RestoreDisplay();

// ---- The process -----------------------------------------------------------

// A modal box with one OK button; returns once the user has closed it.
void ShowMessageBox(const char* caption, const char* text);

// The process is ending. wincore has restored the display, deleted every
// context and destroyed every surface; the host lets go of its system.
// It may be started again afterwards (wincore::Restart).
void Finish();

// Ends the process with the code, after Finish.
[[noreturn]] void EndProcess(UINT code);

}  // namespace host

// ---- What a host reports: defined by wincore -----------------------------

namespace wincore {

// The user or the system asks to close the surface's window: WM_CLOSE is
// posted to it. A host reports a surface destroyed under the program (by
// another program) this way too, once: the program ends as when its window
// is closed, while the host presents and shows nothing on that surface
// any more (Present and showing it fail).
void OnClose(host::Surface* surface);

// The session asks the program to end: the first window is asked to close.
void OnQuit();

// The connection to the display is gone (its server ended, or closed the
// connection): nothing can be shown, restored or given back any more, and
// a call into the window system would wait on the dead connection. wincore
// writes one line on stderr, "win32 layer: " and what, and ends the
// process at once with kExitDisplayLost, calling nothing of the host and
// running no atexit handler. A host may call it from inside its window
// system's own error handling.
constexpr UINT kExitDisplayLost = 2;
[[noreturn]] void OnDisplayLost(const char* what);

// The surface's client area has a new size, or was minimised (the size is
// then ignored) or restored. WM_SIZE reaches the window inside the call
// when its size or state changed.
void OnResize(host::Surface* surface, int width, int height, bool minimized);

// A key went down or up. Where it is and what it types; wincore's table of
// PC keys (keyboard.h) and the layout rules make the virtual key, and the
// message goes to the window with the focus (else to the surface's, when
// given). True when a message was posted.
struct KeyEvent {
  // The key's place: its USB HID usage on the keyboard page (0x04 for the
  // key that types 'a' on a US keyboard, 0x29 Escape). 0: unknown.
  unsigned position = 0;
  // What the key types in the user's layout, as Unicode; 0 for a key that
  // types nothing, a dead key the host cannot name, or an unknown one.
  char32_t character = 0;
  // Whether character is what the key types with the modifiers below held
  // (a DOM key), or what it types alone whatever is held (an SDL keycode).
  bool typedWithModifiers = false;
  bool down = false;
  bool repeat = false;
  bool shift = false;    // held (for the modifier keys themselves: as the host reports)
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;  // on
};
bool OnKey(host::Surface* surface, const KeyEvent& key);

}  // namespace wincore
