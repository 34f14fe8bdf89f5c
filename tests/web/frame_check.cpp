// Checks a frame that the browser read back from the page, with the same
// geometry as the native frame tests.
//
//   flagdemo_frame_check <frame number> <file of 640 × 480 RGBA, bottom row first>
//
// Frame 1 must show the texture upright and filled; a frame that shows the
// far side must show it as outlines. Exit code 0 when it does; each fault on
// a line of its own otherwise.
//
//   flagdemo_frame_check <frame number> <rgba file> --angles <x> <y> <z>
//
// checks it as frame n's flag turned by those angles instead, filled (a
// frame drawn again with its turns edited).
//
//   flagdemo_frame_check --vertices <frame number>
//
// prints where the geometry puts each vertex of the frame instead, a line
// each: column, row, window x and y, and its distance in front of the eye.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/frames/frame_checks.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--vertices") {
    const int n = std::atoi(argv[2]);
    if (n < 1) return 2;
    const frames::ProjectedGrid grid = frames::ProjectFrame(n);
    for (int i = 0; i < frames::kSide; ++i)
      for (int j = 0; j < frames::kSide; ++j)
        std::printf("%d %d %.9f %.9f %.9f\n", i, j, grid[i][j].x, grid[i][j].y, grid[i][j].depth);
    return 0;
  }
  const bool turned = argc == 7 && std::string(argv[3]) == "--angles";
  if (argc != 3 && !turned) {
    std::fprintf(stderr, "usage: %s <frame number> <rgba file>\n", argv[0]);
    return 2;
  }
  const int n = std::atoi(argv[1]);
  std::ifstream in(argv[2], std::ios::binary);
  frames::Frame frame;
  frame.width = frames::kWidth;
  frame.height = frames::kHeight;
  frame.rgba.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (n < 1 || frame.rgba.size() != size_t(frame.width) * frame.height * 4) {
    std::fprintf(stderr, "%s: cannot read frame %s from %s\n", argv[0], argv[1], argv[2]);
    return 2;
  }
  std::vector<std::string> faults;
  if (turned) {
    frames::Angles angles;
    angles.x = std::strtof(argv[4], nullptr);
    angles.y = std::strtof(argv[5], nullptr);
    angles.z = std::strtof(argv[6], nullptr);
    faults = frames::CheckFilled(frame, n, angles);
  } else if (frames::FacingOfFrame(n) < 0) {
    faults = frames::CheckOutlined(frame, n);
  } else {
    faults = frames::CheckFilled(frame, n);
    if (n == 1)
      for (const std::string& f : frames::CheckCornersUpright(frame)) faults.push_back(f);
  }
  for (const std::string& f : faults) std::printf("frame %d: %s\n", n, f.c_str());
  return faults.empty() ? 0 : 1;
}
