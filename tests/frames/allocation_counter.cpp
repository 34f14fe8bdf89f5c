/*
 * Replaces the process's allocation functions with wrappers that report their caller and size to
 * Count and then forward to glibc. Count walks the stack, looks past the runtime's frames and
 * charges the request to the program or to a library. StartCountingAllocations has to run first,
 * because it builds the table of code ranges that this decision searches; stopping then copies the
 * totals, and the few stacks kept can be printed. The totals are atomics shared by the threads,
 * while a thread-local flag keeps a walk from being counted itself.
 */
#include "tests/frames/allocation_counter.h"

#include <execinfo.h>
#include <link.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// glibc's own allocator, which every replacement below forwards to.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// Runtime is not a final answer: it tells Count to look one frame further up. A stack with nothing
// but Runtime frames ends up among the libraries' allocations.
enum class Owner : unsigned char { Program, Runtime, Library };

struct CodeRange {
  uintptr_t begin;
  uintptr_t end;
  Owner owner;
};

// Nothing here may allocate: it runs inside the allocator.
constexpr int kMaxRanges = 512;
CodeRange g_ranges[kMaxRanges];
int g_rangeCount = 0;

constexpr int kMaxDepth = 64;
constexpr int kKeptStacks = 4;
struct KeptStack {
  int depth;
  void* frames[kMaxDepth];
};
// A slot belongs to whichever thread drew its number from g_keptCount, so two threads do not write
// the same one.
KeptStack g_kept[kKeptStacks];
std::atomic<int> g_keptCount{0};

std::atomic<bool> g_counting{false};
std::atomic<long> g_ours{0};
std::atomic<long> g_oursBytes{0};
std::atomic<long> g_theirs{0};
// Set while this thread walks a stack, so that allocations the unwinder
// makes are not walked in turn.
thread_local bool t_walking = false;

// What every program links; an allocation they make was asked for by
// whoever called into them.
const char* const kRuntimeLibraries[] = {"libc.so", "libstdc++.so", "libgcc_s.so", "libm.so",
                                         "ld-linux"};

// Compares the start of the file name only, so a version suffix does not matter: "/lib/libc.so.6"
// matches "libc.so", while "libcrypto.so" does not.
bool IsRuntime(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  for (const char* name : kRuntimeLibraries)
    if (std::strncmp(base, name, std::strlen(name)) == 0) return true;
  return false;
}

// Called by dl_iterate_phdr once for each loaded object. The object's ranges go in as Library and
// get their real owner afterwards, because which segment holds this function is known only when
// all of them have been looked at.
int AddObject(dl_phdr_info* info, size_t, void*) {
  // The program is the object that holds this very code.
  const auto self = reinterpret_cast<uintptr_t>(&AddObject);
  int first = g_rangeCount;
  bool holdsSelf = false;
  for (int i = 0; i < info->dlpi_phnum && g_rangeCount < kMaxRanges; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    // Return addresses point into executable segments, so data segments would only fill the table.
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
    const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    const uintptr_t end = begin + segment.p_memsz;
    holdsSelf = holdsSelf || (self >= begin && self < end);
    g_ranges[g_rangeCount++] = {begin, end, Owner::Library};
  }
  const Owner owner = holdsSelf                   ? Owner::Program
                      : IsRuntime(info->dlpi_name) ? Owner::Runtime
                                                   : Owner::Library;
  for (int i = first; i < g_rangeCount; ++i) g_ranges[i].owner = owner;
  // Zero tells dl_iterate_phdr to go on to the next object.
  return 0;
}

// Code that is in no object known at the start (generated code, a library
// opened later) is a library's.
Owner OwnerOf(void* returnAddress) {
  // The call itself is the byte before the return address.
  const uintptr_t at = reinterpret_cast<uintptr_t>(returnAddress) - 1;
  for (int i = 0; i < g_rangeCount; ++i)
    if (at >= g_ranges[i].begin && at < g_ranges[i].end) return g_ranges[i].owner;
  return Owner::Library;
}

// Must run before the real allocation and from the wrapper itself, since caller is the wrapper's
// own return address and is searched for in the walked stack.
void Count(void* caller, size_t size) {
  if (!g_counting.load(std::memory_order_relaxed) || t_walking) return;
  t_walking = true;
  void* frames[kMaxDepth];
  int depth = backtrace(frames, kMaxDepth);
  // Everything above the allocator's caller is the allocator itself.
  int start = 0;
  while (start < depth && frames[start] != caller) ++start;
  // The walk did not meet the caller, for instance because it stopped early; the caller's address
  // alone then decides.
  if (start == depth) {
    frames[0] = caller;
    start = 0;
    depth = 1;
  }
  Owner owner = Owner::Library;
  // Stops at the first frame that is not the runtime's. For strdup called by the program, the
  // first frame is in libc and is passed over, the next is in the program, and the allocation
  // counts as ours.
  for (int i = start; i < depth; ++i) {
    owner = OwnerOf(frames[i]);
    if (owner != Owner::Runtime) break;
  }
  if (owner == Owner::Program) {
    g_ours.fetch_add(1, std::memory_order_relaxed);
    g_oursBytes.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    // The number keeps growing past kKeptStacks; only the first four callers get a slot, and the
    // printing code caps the count again.
    const int slot = g_keptCount.fetch_add(1, std::memory_order_relaxed);
    if (slot < kKeptStacks) {
      g_kept[slot].depth = depth - start;
      std::memcpy(g_kept[slot].frames, frames + start, sizeof(void*) * (depth - start));
    }
  } else {
    g_theirs.fetch_add(1, std::memory_order_relaxed);
  }
  t_walking = false;
}

// Allocates as operator new must: a request for 0 bytes becomes 1, so that success gives a
// non-null block, and an alignment of 0 means the ordinary one. On failure the installed
// new-handler runs and the allocation is tried again, until it succeeds, no handler is left or the
// handler throws.
void* NewOrThrow(size_t size, size_t alignment) {
  for (;;) {
    void* block = alignment ? __libc_memalign(alignment, size ? size : 1)
                            : __libc_malloc(size ? size : 1);
    if (block) return block;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

// The nothrow forms still run the new-handler; whatever it throws ends here as null.
void* NewOrNull(size_t size, size_t alignment) noexcept {
  try {
    return NewOrThrow(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

namespace frames {

void StartCountingAllocations() {
  // Keeps this thread's own allocations out of Count while the range table is being rebuilt and
  // the unwinder loads.
  t_walking = true;
  g_rangeCount = 0;
  dl_iterate_phdr(AddObject, nullptr);
  // The first walk loads the unwinder, which allocates.
  void* warmUp[4];
  backtrace(warmUp, 4);
  t_walking = false;
  g_ours = 0;
  g_oursBytes = 0;
  g_theirs = 0;
  g_keptCount = 0;
  // Switched on last, when the ranges are complete and the totals are zero.
  g_counting = true;
}

AllocationCounts StopCountingAllocations() {
  g_counting = false;
  AllocationCounts counts;
  counts.ours = g_ours;
  counts.oursBytes = g_oursBytes;
  counts.theirs = g_theirs;
  return counts;
}

void PrintOurAllocationStacks(std::FILE* out) {
  const int kept = g_keptCount < kKeptStacks ? g_keptCount.load() : kKeptStacks;
  for (int i = 0; i < kept; ++i) {
    std::fprintf(out, "allocation %d of ours, called from:\n", i + 1);
    // backtrace_symbols_fd writes straight to the descriptor, past stdio's buffer; without the
    // flush the heading could come out after its stack.
    std::fflush(out);
    backtrace_symbols_fd(g_kept[i].frames, g_kept[i].depth, fileno(out));
  }
}

}  // namespace frames

extern "C" {

void* malloc(size_t size) noexcept {
  Count(__builtin_return_address(0), size);
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
  Count(__builtin_return_address(0), count * size);
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept {
  // In glibc, resizing a live block to 0 frees it, so that is not counted as a request.
  if (size) Count(__builtin_return_address(0), size);
  return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) noexcept {
  Count(__builtin_return_address(0), size);
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
  Count(__builtin_return_address(0), size);
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) noexcept {
  // The alignment must be a power of two and a multiple of the pointer size. With 8-byte pointers
  // 16 passes, 4 fails the remainder test, and 24 fails the last one, as 24 & 23 is 16.
  if (!alignment || alignment % sizeof(void*) || (alignment & (alignment - 1))) return EINVAL;
  Count(__builtin_return_address(0), size);
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *block = p;
  return 0;
}

}  // extern "C"

// Goes to glibc's allocator directly instead of through malloc above, so one new is counted once.
void* operator new(size_t size) {
  Count(__builtin_return_address(0), size);
  return NewOrThrow(size, 0);
}

void* operator new[](size_t size) {
  Count(__builtin_return_address(0), size);
  return NewOrThrow(size, 0);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
  Count(__builtin_return_address(0), size);
  return NewOrNull(size, 0);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  Count(__builtin_return_address(0), size);
  return NewOrNull(size, 0);
}

void* operator new(size_t size, std::align_val_t alignment) {
  Count(__builtin_return_address(0), size);
  return NewOrThrow(size, static_cast<size_t>(alignment));
}

void* operator new[](size_t size, std::align_val_t alignment) {
  Count(__builtin_return_address(0), size);
  return NewOrThrow(size, static_cast<size_t>(alignment));
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  Count(__builtin_return_address(0), size);
  return NewOrNull(size, static_cast<size_t>(alignment));
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  Count(__builtin_return_address(0), size);
  return NewOrNull(size, static_cast<size_t>(alignment));
}
