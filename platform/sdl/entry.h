// The process entry of a windowed program, for hosts whose entry is main().
#pragma once

namespace sdllayer {

// Calls WinMain as Windows' start-up code does: the module handle, no
// previous instance, the command line behind the program's name (argv[1..]
// joined by blanks) and SW_SHOWDEFAULT. Returns WinMain's result. For test
// programs that need their own main() (to set a frame observer first).
int RunWinMain(int argc, char** argv);

}  // namespace sdllayer
