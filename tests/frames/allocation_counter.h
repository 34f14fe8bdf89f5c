// Counts the heap allocations that our own code asks for, as opposed to
// those that SDL, Mesa or the X libraries make for themselves.
//
// Linking allocation_counter.cpp into a program replaces malloc, calloc,
// realloc, the aligned allocators and every operator new for the whole
// process; each forwards to glibc's own allocator. While counting is on,
// each allocation's call stack is walked past the C and C++ runtimes (libc,
// libstdc++, libgcc, libm, the dynamic loader): if the first frame left is
// in the executable, our code asked for it (app/, scene/ and platform/ are
// linked into the executable); anywhere else, a library did. So strdup or
// std::string called from our code count as ours, and SDL_malloc called
// from SDL does not.
//
// Only for programs that run without valgrind or a sanitizer: those
// replace the allocator themselves.
#pragma once

#include <cstdio>

namespace frames {

struct AllocationCounts {
  long ours = 0;
  long oursBytes = 0;
  long theirs = 0;
};

// Starts counting from zero, on every thread.
void StartCountingAllocations();

// Stops counting and returns what was counted since the start.
AllocationCounts StopCountingAllocations();

// Writes the call stacks of the first few allocations counted as ours, one
// frame a line, to out. Call it after counting has stopped.
void PrintOurAllocationStacks(std::FILE* out);

}  // namespace frames
