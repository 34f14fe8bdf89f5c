#include "platform/sdl/entry.h"

// Returning runs the layer's atexit handler, which puts the desktop mode
// back and quits SDL, as ExitProcess does.
int main(int argc, char** argv) { return sdllayer::RunWinMain(argc, argv); }
