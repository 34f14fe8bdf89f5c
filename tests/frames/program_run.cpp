/*
 * Forks a child that runs the program's WinMain under a frame observer, then gathers in the parent
 * what the child left behind. Counts, the mode log and the slots come back through shared memory,
 * pixels through files in a folder that the parent makes before the fork and deletes after
 * reading. The globals that the observer and the exit handlers use are set in the child, before
 * WinMain starts.
 */
#include "tests/frames/program_run.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/wincore/wincore.h"

namespace fs = std::filesystem;

namespace frames {
namespace {

std::string g_runFolder;

void RemoveRunFolder() {
  if (g_runFolder.empty()) return;
  // The error_code overload keeps a failed removal from throwing, which inside an exit handler
  // would terminate the process.
  std::error_code ignored;
  fs::remove_all(g_runFolder, ignored);
}

std::string MakeTempFolder(const char* stem) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + stem + ".XXXXXX";
  // mkdtemp overwrites the six X's in place, so pattern then holds the real folder name.
  if (!mkdtemp(&pattern[0])) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

// Shared with the parent through an anonymous mapping, so that it survives
// a child that dies by a signal.
struct SharedReport {
  int framesSeen;
  bool modesKnown;
  wincore::DisplayModeLog modes;
  long shared[kSharedSlots];
};

SharedReport* g_report = nullptr;
const RunPlan* g_plan = nullptr;
std::string g_keepFolder;

std::string FramePath(const std::string& folder, int frame) {
  return folder + "/frame-" + std::to_string(frame) + ".rgba";
}

bool KeepFrames(int frame, int width, int height, const unsigned char* rgba, void*) {
  // Stored before onFrame runs, so that a signal raised there still leaves the count: a SIGTERM
  // raised at frame 5 reports 5.
  g_report->framesSeen = frame;
  if (g_plan->onFrame) g_plan->onFrame(frame);
  if (g_plan->keep.count(frame)) {
    std::ofstream out(FramePath(g_keepFolder, frame), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&width), sizeof width);
    out.write(reinterpret_cast<const char*>(&height), sizeof height);
    out.write(reinterpret_cast<const char*>(rgba),
              static_cast<std::streamsize>(width) * height * 4);
  }
  return g_plan->endAfter != 0 && frame >= g_plan->endAfter;
}

// Registered before WinMain runs, so it runs after wincore's own restore,
// which wincore registers when the program's window is made.
void ReportModes() {
  g_report->modes = wincore::DisplayModes();
  g_report->modesKnown = true;
}

bool ReadFrame(const std::string& path, Frame* frame) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.read(reinterpret_cast<char*>(&frame->width), sizeof frame->width);
  in.read(reinterpret_cast<char*>(&frame->height), sizeof frame->height);
  // Sizes are checked before the resize, where a negative one would turn into a huge size_t.
  if (!in || frame->width <= 0 || frame->height <= 0) return false;
  frame->rgba.resize(static_cast<size_t>(frame->width) * frame->height * 4);
  in.read(reinterpret_cast<char*>(frame->rgba.data()),
          static_cast<std::streamsize>(frame->rgba.size()));
  // Hitting the end of the file early sets the fail state, so a frame cut short by the child's
  // death counts as not kept.
  return bool(in);
}

}  // namespace

void RequireDisplay(const char* program) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return;
  std::fprintf(stderr,
               "%s: DISPLAY is not set. These tests run the real program and need an X "
               "display; run them under scripts/with-display (make test does).\n",
               program);
  std::exit(2);
}

void EnterRunFolder(const std::string& texturePath) {
  g_runFolder = MakeTempFolder("flagdemo-frames");
  // Registered before the steps that can exit, so a failed chdir still removes the folder.
  std::atexit(RemoveRunFolder);
  if (!texturePath.empty()) {
    fs::create_directory(g_runFolder + "/Data");
    fs::copy_file(texturePath, g_runFolder + "/Data/quall.bmp");
  }
  if (chdir(g_runFolder.c_str()) != 0) {
    std::perror("chdir");
    std::exit(2);
  }
}

int RunProgramHere(sdltest::FrameObserver observer, void* context,
                   sdltest::FramePixels pixels) {
  sdltest::SetFrameObserver(observer, context, pixels);
  char name[] = "flagdemo";
  char* argv[] = {name, nullptr};
  return wincore::RunWinMain(1, argv);
}

bool RanItsFrames(int result, int framesSeen, int expected) {
  bool ok = true;
  if (result != 1) {
    std::fprintf(stderr, "FAIL: the program returned %d, not 1\n", result);
    ok = false;
  }
  if (framesSeen != expected) {
    std::fprintf(stderr, "FAIL: %d frames presented, not %d\n", framesSeen, expected);
    ok = false;
  }
  return ok;
}

// Null except in the child of RunProgram, which alone sets g_report.
long* SharedSlots() { return g_report ? g_report->shared : nullptr; }

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  // The second field of statm is the resident size in pages: 2000 pages of 4096 bytes give
  // 8,192,000.
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

RunResult RunProgram(const RunPlan& plan) {
  RunResult result;
  void* shared = mmap(nullptr, sizeof(SharedReport), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::perror("mmap");
    return result;
  }
  auto* report = new (shared) SharedReport{};
  const std::string keepFolder = MakeTempFolder("flagdemo-kept");

  // Output still buffered at the fork would be copied into the child and written twice, since the
  // child's std::exit flushes too.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    g_report = report;
    g_plan = &plan;
    g_keepFolder = keepFolder;
    EnterRunFolder(plan.withTexture ? FLAGDEMO_TEXTURE : "");
    std::atexit(ReportModes);
    std::exit(RunProgramHere(KeepFrames, nullptr));
  }
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  // A failed fork gives child -1, which ends up as exited false, exitCode -1 and signal 0.
  result.exited = child > 0 && WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = child > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.framesSeen = report->framesSeen;
  result.modesKnown = report->modesKnown;
  result.modes = report->modes;
  std::copy(report->shared, report->shared + kSharedSlots, result.shared);
  for (int frame : plan.keep) {
    Frame kept;
    // A frame the run never reached has no file and is left out of the map.
    if (ReadFrame(FramePath(keepFolder, frame), &kept)) result.frames[frame] = std::move(kept);
  }
  munmap(shared, sizeof(SharedReport));
  std::error_code ignored;
  fs::remove_all(keepFolder, ignored);
  return result;
}

}  // namespace frames
