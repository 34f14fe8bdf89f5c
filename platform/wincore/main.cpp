#include "platform/wincore/wincore.h"

// Windows' start-up code for a windowed program: WinMain's result goes to
// ExitProcess. It comes from an archive of its own, so a program with a
// main() of its own (one that sets up an observer first) keeps that one.
int main(int argc, char** argv) {
  ExitProcess(static_cast<UINT>(wincore::RunWinMain(argc, argv)));
}
