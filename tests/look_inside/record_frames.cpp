// Look inside's fixtures, from the real program's record: scene/ drawing
// through the GL 1.1 subset (over the recording backend) with a frame record
// given, as the page records it for the panel, written as JSON for the
// model's tests (record_model_test.js).
//
//   flagdemo_look_inside_records OUT_DIR FLAG_DIR FRAME...
//
// OUT_DIR/flag.json: the set-up with the flag's own texture (FLAG_DIR holds
// Data/quall.bmp) and each FRAME. OUT_DIR/small_picture.json: the set-up
// with a visitor's 3 × 2 picture, and frame 1. Each holds the description
// the page gives the model (record.h's Description()) and, for each picture
// uploaded, what GL reads of it (gl_unpack.h's rule, which the page's
// imageBytes gives the panel).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "gl11/recording_backend.h"
#include "platform/gl11/observer.h"
#include "platform/gl11/subset.h"
#include "platform/gl_unpack.h"
#include "platform/look_inside/record.h"
#include "platform/win32.h"
#include "scene/flag_grid.h"
#include "scene/scene.h"
#include "support/bmp_writer.h"

// The scene ends the process when its picture cannot be loaded; so does
// this tool, saying so.
void WINAPI ExitProcess(UINT exitCode) {
  std::fprintf(stderr, "flagdemo_look_inside_records: the scene ended with exit code %u "
                       "(is Data/quall.bmp there?)\n", exitCode);
  std::exit(1);
}

namespace {

constexpr int kWidth = 640, kHeight = 480;

void AppendRecord(std::string* out, int frame, const look_inside::FrameRecord& r) {
  char number[32];
  *out += "{\"frame\":" + std::to_string(frame) + ",\"functions\":[";
  for (size_t i = 0; i < r.functions.size(); ++i)
    *out += (i ? "," : "") + std::to_string(r.functions[i]);
  *out += "],\"args\":[";
  for (size_t i = 0; i < r.args.size(); ++i) {
    // 17 digits read back to the same double, 9 to the same float.
    std::snprintf(number, sizeof number, "%s%.17g", i ? "," : "", r.args[i]);
    *out += number;
  }
  *out += "],\"quads\":[";
  for (size_t i = 0; i < r.quads.size(); ++i) {
    std::snprintf(number, sizeof number, "%s%.9g", i ? "," : "", r.quads[i]);
    *out += number;
  }
  *out += "]}";
}

// The program's set-up and the frames asked for, drawn in order from its
// first, with the picture in dir.
std::string Record(const char* dir, const std::set<int>& frames) {
  if (chdir(dir) != 0) {
    std::perror(dir);
    std::exit(1);
  }
  recording_backend::Reset();
  gl11::ResetContext(kWidth, kHeight);
  gl11::SetCurrent(true);
  g_angleX = g_angleY = g_angleZ = 0;
  g_waveTick = 0;
  look_inside::FrameRecord setUp, frame;
  look_inside::FrameRecorder recorder;
  gl11::SetObserver(&recorder);
  recorder.WriteInto(&setUp);
  SetupScene(kWidth, kHeight);
  recorder.WriteInto(nullptr);

  std::string out = "{\"description\":";
  out += look_inside::Description();
  out += ",\"textureBytes\":[";
  bool first = true;
  for (const recording_backend::Upload& u : recording_backend::log().uploads) {
    out += (first ? "[" : ",[") + std::to_string(u.width) + "," + std::to_string(u.height) + "," +
           std::to_string(glunpack::RgbImageBytes(u.width, u.height)) + "]";
    first = false;
  }
  out += "],\"setUp\":";
  AppendRecord(&out, 0, setUp);
  out += ",\"frames\":[";
  const int last = frames.empty() ? 0 : *frames.rbegin();
  for (int n = 1; n <= last; ++n) {
    const bool kept = frames.count(n) != 0;
    frame.Clear();
    recorder.WriteInto(kept ? &frame : nullptr);
    RenderFrame();
    recorder.WriteInto(nullptr);
    if (!kept) continue;
    if (out.back() != '[') out += ',';
    AppendRecord(&out, n, frame);
  }
  gl11::SetObserver(nullptr);
  return out + "]}\n";
}

bool Write(const std::string& path, const std::string& text) {
  return binary_output::WriteFile(path.c_str(), std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUT_DIR FLAG_DIR FRAME...\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  mkdir(out.c_str(), 0777);
  std::set<int> frames;
  for (int i = 3; i < argc; ++i) frames.insert(std::atoi(argv[i]));
  if (*frames.begin() < 1) {
    std::fprintf(stderr, "%s: frames count from 1\n", argv[0]);
    return 2;
  }

  const std::string flag = Record(argv[2], frames);
  if (!Write(out + "/flag.json", flag)) return 1;

  // A visitor's picture whose rows are not a multiple of 4 bytes long.
  const std::string small = out + "/small_picture";
  mkdir(small.c_str(), 0777);
  mkdir((small + "/Data").c_str(), 0777);
  bmp_writer::Picture picture(3, 2);
  for (int i = 0; i < 6; ++i) picture.pixels[i] = {uint8_t(40 * i), 200, uint8_t(255 - 40 * i)};
  if (!binary_output::WriteFile((small + "/Data/quall.bmp").c_str(),
                                bmp_writer::EncodeBmp(picture, bmp_writer::MakeFormat(40, 24))))
    return 1;
  return Write(out + "/small_picture.json", Record(small.c_str(), {1})) ? 0 : 1;
}
