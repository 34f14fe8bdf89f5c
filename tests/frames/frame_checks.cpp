/*
 * Holds a captured frame against the flag that ProjectFrame predicts and returns each difference
 * as a sentence, an empty list being a pass. CheckFilled and CheckOutlined turn the frame into a
 * Census through CountIn and compare its counts with limits, while CheckCornersUpright samples
 * four spots to catch a mirrored or turned texture. The size is tested first because the rest
 * relies on the predicted window's dimensions. Predicting resets the scene's globals, so these
 * checks must not interrupt a run that still uses them.
 */
#include "tests/frames/frame_checks.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "tools/flag_texture_colors.h"

namespace frames {
namespace {

using flag_texture::Rgb;

// Rasterisation decides the pixels along the outline; nothing else may
// differ from the prediction.
constexpr int kEdgeMargin = 3;
// Linear filtering blends neighbouring texels only along the cross and the
// letter; a field's colour is otherwise exact.
constexpr int kColourTolerance = 40;

const Rgb kPalette[] = {flag_texture::kTopLeft,    flag_texture::kTopRight,
                        flag_texture::kBottomLeft, flag_texture::kBottomRight,
                        flag_texture::kCross,      flag_texture::kLetter};

bool Near(const unsigned char* p, Rgb c) {
  return std::abs(p[0] - c.r) <= kColourTolerance && std::abs(p[1] - c.g) <= kColourTolerance &&
         std::abs(p[2] - c.b) <= kColourTolerance;
}

// No tolerance here: a single channel at 1 already makes a pixel not black, so even a faint stray
// pixel outside the flag fails a check.
bool Black(const unsigned char* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

// Declared separately to carry the attribute, which lets the compiler check the arguments against
// the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // Text beyond 255 characters is cut off, still ending in a NUL.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

bool SizeFits(const Frame& frame, std::vector<std::string>* faults) {
  if (frame.width == kWidth && frame.height == kHeight &&
      frame.rgba.size() == size_t(kWidth) * kHeight * 4)
    return true;
  faults->push_back(Format("frame is %d x %d, expected %d x %d", frame.width, frame.height, kWidth,
                           kHeight));
  return false;
}

}  // namespace

// Pixels in the band along the outline enter neither total, so inside and outside add up to less
// than the frame. A black pixel can count as a texture colour too, since the letter's colour is in
// the palette.
static Census CountIn(const Frame& frame, const ProjectedGrid& grid) {
  const Coverage coverage(grid);
  Census c;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const unsigned char* p = frame.At(x, y);
      if (coverage.SurelyInside(x, y, kEdgeMargin)) {
        ++c.inside;
        if (Black(p)) ++c.insideBlack;
        for (const Rgb& colour : kPalette)
          if (Near(p, colour)) {
            ++c.insideTexture;
            break;
          }
      } else if (coverage.SurelyOutside(x, y, kEdgeMargin)) {
        ++c.outside;
        if (!Black(p)) ++c.outsideNotBlack;
      }
    }
  }
  return c;
}

Census Count(const Frame& frame, int n) { return CountIn(frame, ProjectFrame(n)); }

// Finds the frame that shows the far side most squarely; the strict comparison keeps the earliest
// on a tie. The minimum lies near frame 1801, where 1800 steps have turned x by about 540 degrees
// and y by about 360, giving a facing close to -1.
int OutlinedFrame() {
  int best = 2;
  for (int n = 2; n <= 2000; ++n)
    if (FacingOfFrame(n) < FacingOfFrame(best)) best = n;
  return best;
}

std::vector<std::string> CheckCornersUpright(const Frame& frame) {
  std::vector<std::string> faults;
  if (!SizeFits(frame, &faults)) return faults;
  const ProjectedGrid grid = ProjectFrame(1);
  // Three lattice steps in from each corner: well inside the corner's
  // solid block of the texture, well away from the outline.
  struct Corner {
    const char* name;
    int column, row;
    Rgb colour;
  };
  // Columns run left to right and rows bottom to top. The last index is 44, so kSide - 4 = 41 is
  // three steps in from the far edge.
  const Corner corners[] = {
      {"top left", 3, kSide - 4, flag_texture::kTopLeft},
      {"top right", kSide - 4, kSide - 4, flag_texture::kTopRight},
      {"bottom left", 3, 3, flag_texture::kBottomLeft},
      {"bottom right", kSide - 4, 3, flag_texture::kBottomRight},
  };
  for (const Corner& c : corners) {
    const Point at = grid[c.column][c.row];
    // Pixel i spans i to i + 1, so truncating a positive coordinate gives the pixel that holds the
    // point. The 3 x 3 block around it must lie in the window, and each wrong pixel adds its own
    // fault.
    const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const unsigned char* p = frame.At(cx + dx, cy + dy);
        if (!Near(p, c.colour))
          faults.push_back(Format("%s at (%d, %d) is %d,%d,%d, expected %d,%d,%d", c.name, cx + dx,
                                  cy + dy, p[0], p[1], p[2], c.colour.r, c.colour.g, c.colour.b));
      }
  }
  return faults;
}

std::vector<std::string> CheckFilled(const Frame& frame, int n) {
  return CheckFilled(frame, n, AnglesOfFrame(n));
}

// The angles replace only the turns; the wave is still the one of frame n.
std::vector<std::string> CheckFilled(const Frame& frame, int n, const Angles& angles) {
  std::vector<std::string> faults;
  if (!SizeFits(frame, &faults)) return faults;
  const Census c = CountIn(frame, ProjectFrame(n, angles));
  std::printf("frame %d: %d inside (%d black, %d texture colours), %d outside (%d not black)\n", n,
              c.inside, c.insideBlack, c.insideTexture, c.outside, c.outsideNotBlack);
  // Of 307200 pixels in the window, this asks for about a sixth, so the percentages below are
  // never judged on a handful of pixels.
  if (c.inside <= 50000) faults.push_back("the predicted flag is implausibly small");
  // The letter F is the texture's only black, a few per cent of it.
  if (c.insideBlack >= c.inside / 20) faults.push_back(Format("%d black pixels inside", c.insideBlack));
  if (c.insideTexture <= c.inside * 95 / 100)
    faults.push_back(Format("only %d of %d inside show a texture colour", c.insideTexture, c.inside));
  // Not one pixel is allowed, because those the rasteriser may decide differently were already
  // left out with the outline band.
  if (c.outsideNotBlack != 0)
    faults.push_back(Format("%d pixels outside the flag are not black", c.outsideNotBlack));
  return faults;
}

std::vector<std::string> CheckOutlined(const Frame& frame, int n) {
  std::vector<std::string> faults;
  if (!SizeFits(frame, &faults)) return faults;
  // cos 25.8 degrees is about 0.9, so the flag must be seen from behind and nearly square on. This
  // faults the choice of frame, not the picture, and the counts are still checked.
  if (FacingOfFrame(n) >= -0.9) faults.push_back(Format("frame %d does not show the far side", n));
  const Census c = Count(frame, n);
  std::printf("frame %d (facing %.3f): %d inside (%d black), %d outside (%d not black)\n", n,
              FacingOfFrame(n), c.inside, c.insideBlack, c.outside, c.outsideNotBlack);
  if (c.inside <= 50000) faults.push_back("the predicted flag is implausibly small");
  // A filled picture would be black only at the letter; lines between
  // lattice points several pixels apart leave most of it black.
  if (c.insideBlack <= c.inside * 40 / 100)
    faults.push_back(Format("only %d of %d inside are black: not outlines", c.insideBlack, c.inside));
  // Catches a flag that is missing altogether. With 100000 pixels inside, the two limits together
  // accept 40001 to 94999 black ones.
  if (c.inside - c.insideBlack <= c.inside * 5 / 100)
    faults.push_back(Format("only %d of %d inside are lit: no outlines", c.inside - c.insideBlack,
                            c.inside));
  if (c.outsideNotBlack != 0)
    faults.push_back(Format("%d pixels outside the flag are not black", c.outsideNotBlack));
  return faults;
}

}  // namespace frames
