// How the parts of wincore give back what they hold on the host when the
// process ends (ExitProcess, a return from main, exit()) and when
// wincore::Restart starts over.
#pragma once

namespace wincore {

// Restores the display, deletes every context, destroys every window with
// its surface (no message reaches them: the process is going) and lets the
// host go (host::Finish), once per start of the host.
void Teardown();

// Makes sure Teardown runs at exit, once the host holds something.
void TeardownAtExit();

// The parts, in Teardown's order.
void RestoreDesktopMode();   // display.cpp
void DeleteAllContexts();    // wgl.cpp
void DestroyAllWindows();    // wincore.cpp
void ForgetContexts();       // wgl.cpp, for Restart
void ForgetKeyboard();       // key_messages.cpp, for Restart

}  // namespace wincore
