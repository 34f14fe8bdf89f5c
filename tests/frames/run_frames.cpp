// Runs the program for a fixed number of frames, in this process, ended
// through the frame observer. For the long runs (memory after 100,000
// frames, valgrind) and for make capture's pictures.
//
//   flagdemo_frame_runner --texture BMP --frames N
//                         [--rss-from K [--rss-settled S]] [--dump FOLDER --every E]
//
// --rss-from K: resident memory after frame N may exceed that after frame K
//   by less than 1 MiB; less memory at the end is no leak, and llvmpipe
//   does give pool memory back. Each figure is the least of the 100 frames up to
//   it: the GL maps and unmaps blocks of a frame's size (1.2 MB) as it
//   goes, so one reading can be that much off either way; a leak raises
//   every reading.
// --rss-settled S: llvmpipe grows its binning pools to the largest scene it
//   has met, in steps of about 1 MiB through the first 40,000 or so frames
//   as the flag turns through new orientations, and then holds them. With
//   S, the 1 MiB bound applies from frame S to N (50,000 frames of 21 bytes
//   each are past it), and from K to N the bound is 4 MiB.
// --dump: writes every E-th frame (from frame 1) to FOLDER as binary PPM,
//   top row first.
// Exit code 0 when the program ran its N frames, ended with its own exit
// code 1 and every check held; the reasons otherwise on stderr.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/frames/options.h"
#include "tests/frames/program_run.h"

namespace {

constexpr long kMiB = 1024 * 1024;
constexpr int kRssWindow = 100;
constexpr int kProgressEvery = 10000;

struct Options {
  std::string texture;
  std::string dumpFolder;
  int frames = 0;
  int rssFrom = 0;
  int rssSettled = 0;
  int every = 1;
};

struct Progress {
  Options options;
  int framesSeen = 0;
  long rssAtFrom = -1;
  long rssAtSettled = -1;
  long rssAtEnd = -1;
  bool dumpFailed = false;
};

constexpr char kUsage[] =
    "flagdemo_frame_runner --texture BMP --frames N "
    "[--rss-from K [--rss-settled S]] [--dump FOLDER --every E]";

Options Parse(int argc, char** argv) {
  Options o;
  frames::ParseOptions(
      argc, argv,
      {{"--texture", [&](const char* v) { o.texture = v; }},
       {"--frames", [&](const char* v) { o.frames = std::atoi(v); }},
       {"--rss-from", [&](const char* v) { o.rssFrom = std::atoi(v); }},
       {"--rss-settled", [&](const char* v) { o.rssSettled = std::atoi(v); }},
       // Absolute: the program runs in a folder of its own.
       {"--dump", [&](const char* v) { o.dumpFolder = std::filesystem::absolute(v); }},
       {"--every", [&](const char* v) { o.every = std::atoi(v); }}},
      kUsage);
  if (o.texture.empty() || o.frames < 1 || o.every < 1 || o.rssFrom < 0 || o.rssFrom > o.frames ||
      o.rssSettled < 0 || o.rssSettled > o.frames || (o.rssSettled && !o.rssFrom))
    frames::ExitWithUsage(kUsage);
  return o;
}

bool WritePpm(const std::string& path, int width, int height, const unsigned char* rgbaBottomUp) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", width, height);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  for (int y = height - 1; y >= 0; --y) {
    const unsigned char* src = rgbaBottomUp + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) std::memcpy(&row[static_cast<size_t>(x) * 3], src + x * 4, 3);
    std::fwrite(row.data(), 1, row.size(), out);
  }
  return std::fclose(out) == 0;
}

bool OnFrame(int frame, int width, int height, const unsigned char* rgba, void* context) {
  auto* p = static_cast<Progress*>(context);
  p->framesSeen = frame;
  if (p->options.rssFrom > 0) {
    auto least = [frame](int last, long* sofar) {
      if (frame <= last - kRssWindow || frame > last) return;
      const long now = frames::ResidentBytes();
      if (*sofar < 0 || now < *sofar) *sofar = now;
    };
    least(p->options.rssFrom, &p->rssAtFrom);
    if (p->options.rssSettled > 0) least(p->options.rssSettled, &p->rssAtSettled);
    least(p->options.frames, &p->rssAtEnd);
    if (frame % kProgressEvery == 0) {
      std::printf("frame %d: resident %ld KiB\n", frame, frames::ResidentBytes() / 1024);
      std::fflush(stdout);
    }
  }
  if (!p->options.dumpFolder.empty() && (frame - 1) % p->options.every == 0) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.ppm", frame);
    if (!WritePpm(p->options.dumpFolder + name, width, height, rgba)) p->dumpFailed = true;
  }
  return frame >= p->options.frames;
}

}  // namespace

int main(int argc, char** argv) {
  static Progress progress;
  progress.options = Parse(argc, argv);
  frames::RequireDisplay("flagdemo_frame_runner");
  frames::EnterRunFolder(progress.options.texture);

  const auto start = std::chrono::steady_clock::now();
  // Only the pictures need the pixels; reading them back would put the
  // GL's own read-back buffers into the memory figures.
  const int result = frames::RunProgramHere(
      OnFrame, &progress,
      progress.options.dumpFolder.empty() ? sdltest::FramePixels::Skip
                                          : sdltest::FramePixels::Read);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d frames in %.1f s (%.0f frames a second)\n", progress.framesSeen, seconds,
              progress.framesSeen / seconds);

  bool ok = frames::RanItsFrames(result, progress.framesSeen, progress.options.frames);
  if (progress.dumpFailed) {
    std::fprintf(stderr, "FAIL: could not write the frames to %s\n",
                 progress.options.dumpFolder.c_str());
    ok = false;
  }
  auto checkRss = [&](int from, long atFrom, long bound) {
    const long change = progress.rssAtEnd - atFrom;
    std::printf("resident memory: %ld KiB after frame %d, %ld KiB after frame %d (%+ld KiB)\n",
                atFrom / 1024, from, progress.rssAtEnd / 1024, progress.options.frames,
                change / 1024);
    if (change >= bound) {
      std::fprintf(stderr, "FAIL: resident memory rose by %ld MiB or more from frame %d\n",
                   bound / kMiB, from);
      ok = false;
    }
  };
  if (progress.options.rssFrom > 0)
    checkRss(progress.options.rssFrom, progress.rssAtFrom,
             progress.options.rssSettled > 0 ? 4 * kMiB : kMiB);
  if (progress.options.rssSettled > 0)
    checkRss(progress.options.rssSettled, progress.rssAtSettled, kMiB);
  return ok ? 0 : 1;
}
