// The process around the program: the message box, and every way out,
// which gives back what the host holds first.
#include <cstdio>
#include <cstdlib>

#include "platform/wincore/call_trace.h"
#include "platform/wincore/teardown.h"
#include "platform/wincore/wincore.h"

namespace wincore {
namespace {

bool g_hostHolds = false;
bool g_atExitRegistered = false;

}  // namespace

void TeardownAtExit() {
  g_hostHolds = true;
  if (g_atExitRegistered) return;
  g_atExitRegistered = true;
  // exit() and a return from main() end the process as ExitProcess does.
  std::atexit(Teardown);
}

void Teardown() {
  if (!g_hostHolds) return;
  g_hostHolds = false;
  RestoreDesktopMode();
  DeleteAllContexts();
  DestroyAllWindows();
  host::Finish();
}

void OnDisplayLost(const char* what) {
  std::fprintf(stderr, "win32 layer: %s; exit code %u\n", what, kExitDisplayLost);
  std::fflush(stderr);
  // Not exit(): the teardown at exit and the libraries' own handlers would
  // reach for the display that is gone.
  std::_Exit(static_cast<int>(kExitDisplayLost));
}

void Restart() {
  g_hostHolds = true;
  Teardown();
  ForgetContexts();
  ForgetKeyboard();
  Reset();
}

}  // namespace wincore

using namespace wincore;

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return Traced("MessageBoxA", {Arg(owner), Arg(text), Arg(caption), Arg(type)}, [&]() -> int {
    if (owner) Unsupported("MessageBoxA", "owner window");
    if (type != MB_OK) Unsupported("MessageBoxA", "style other than MB_OK");
    host::ShowMessageBox(caption ? caption : "Error", text ? text : "");
    return IDOK;
  });
}

void WINAPI ExitProcess(UINT exitCode) {
  if (CallObserver* observer = Observer()) observer->Called("ExitProcess", {Arg(exitCode)});
  Teardown();
  host::EndProcess(exitCode);
}

}  // extern "C"
