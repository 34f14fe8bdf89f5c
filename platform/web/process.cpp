// The process: main() calls WinMain as Windows' start-up code does, and
// ExitProcess ends the run, which the page then shows with its exit code.
#include <cstdlib>

#include "platform/web/host.h"

namespace {

// Stands in for the executable's module: only its address is used.
char g_module;
char g_commandLine[] = "";

}  // namespace

extern "C" void WINAPI ExitProcess(UINT exitCode) {
  weblayer::Shutdown();
  std::exit(static_cast<int>(exitCode));
}

// A return from WinMain ends the run as ExitProcess does. (Under ASYNCIFY a
// plain return from main, once it has waited, reaches no one.)
int main() {
  ExitProcess(static_cast<UINT>(WinMain(reinterpret_cast<HINSTANCE>(&g_module), nullptr,
                                        g_commandLine, SW_SHOWDEFAULT)));
}
