#include <string>

#include "platform/wincore/wincore.h"

namespace wincore {
namespace {

// Stands in for the executable's module: only its address is used.
char g_module;

}  // namespace

int RunWinMain(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(reinterpret_cast<HINSTANCE>(&g_module), nullptr, &commandLine[0],
                 SW_SHOWDEFAULT);
}

}  // namespace wincore
