// What a frame of the program must show, worked out from the scene's own
// geometry (flag_geometry.h): frame 1 upright and unmirrored, filled with the
// texture inside the flag's outline and black outside; a frame with the far
// side turned to the viewer drawn as outlines over black. Shared by the
// native frame tests and the browser's.
#pragma once

#include <string>
#include <vector>

#include "tests/frames/flag_geometry.h"

namespace frames {

// One presented frame: width × height RGBA pixels, bottom row first, as
// glReadPixels gives them (window coordinates, origin bottom-left).
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  const unsigned char* At(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
};

struct Census {
  int inside = 0, insideBlack = 0, insideTexture = 0;
  int outside = 0, outsideNotBlack = 0;
};

// Pixels surely inside and surely outside the flag of frame n, and what
// they show.
Census Count(const Frame& frame, int n);

// The frame in which the far side faces the viewer most squarely.
int OutlinedFrame();

// Each check returns what is wrong with the frame, one line a fault; empty
// when it passes. They expect a kWidth × kHeight frame.
std::vector<std::string> CheckCornersUpright(const Frame& frame);
std::vector<std::string> CheckFilled(const Frame& frame, int n);
// Frame n's grid turned by other angles, filled (a frame drawn again with
// its turns edited).
std::vector<std::string> CheckFilled(const Frame& frame, int n, const Angles& angles);
std::vector<std::string> CheckOutlined(const Frame& frame, int n);

}  // namespace frames
