// The page as the web host sees it: calls into page.js. Internal to
// platform/web.
#pragma once

namespace webhost {
namespace page {

void SetTitle(const char* title);
// The canvas is the window: sized to it, hidden until it is shown.
void SetCanvas(int width, int height, bool visible);

// The canvas takes the keyboard focus (SetFocus), unless the visitor has
// put it on a control of the page's.
void FocusCanvas();

// Full screen may only start on a user gesture: the request waits for the
// first click or key. Leaving also drops a request still waiting.
bool FullscreenAvailable();
void RequestFullscreen();
void LeaveFullscreen();

// Waits until the user dismisses the in-page box.
void MessageBox(const char* caption, const char* text);

// Presents what was drawn, frame number `frame` (frames.h), and waits for
// the next frame of the page's pacing: the display's animation frames, or
// a message-channel turn when the page asks for frames back to back. The
// page may ask for the window to be closed meanwhile
// (flagdemo_close_window). While whoever holds the program in Present
// (page.js's setHold) holds it, the wait lasts until it lets it go on.
void NextFrame(int frame);
// Waits until an event has been queued (or a short while has passed).
void WaitForEvent();

bool CreateGlContext();
void DestroyGlContext();

// Stops delivering events: the run is over.
void End();
// Tells the page how the run ended and never returns: the page drops the
// program's instance, which holds all it had, as a process ends.
[[noreturn]] void EndProcess(int exitCode);

}  // namespace page
}  // namespace webhost
