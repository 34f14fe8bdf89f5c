// The page's side of Look inside's replay: the edits a reader makes to the
// recorded calls, checked by edit_rules.h as they are made, and "Replay",
// which draws the frame on screen again with them while the program is
// held in SwapBuffers; and going to a frame that the page's address names,
// by running the program there without drawing the frames on the way.
#include "platform/look_inside/replay_page.h"

#include <emscripten.h>

#include <string>

#include "platform/gl11/frame_record.h"
#include "platform/gl11/subset.h"
#include "platform/look_inside/edit_rules.h"
#include "platform/look_inside/replay.h"
#include "platform/web/inside.h"

// A frame presented without the page's turn still counts on the page, whose
// frame number the page's watchers and the Escape button's hold read.
// clang-format off
EM_JS(void, flagdemo_replay_frame_passed, (), { FlagdemoPage.framesPresented++; });
// clang-format on

namespace {

look_inside::Edits g_edits;
gl11::FrameRecord g_replayed;
std::string g_refused;
webhost::inside::RecordView g_view;

// The frame a link asked for, while the program runs towards it; 0: none.
int g_goingTo = 0;
double g_lastTurn = 0;
// The page gets its turn at least this often on the way.
constexpr double kTurnMs = 40;

}  // namespace

namespace look_inside {

bool GoingToFrame() { return g_goingTo != 0; }

bool PresentWithoutTurn(int frameNumber) {
  if (!g_goingTo) return false;
  // The frame before the one asked for is the last not drawn: the subset
  // draws the next in full, and it is recorded.
  if (frameNumber >= g_goingTo - 1) {
    g_goingTo = 0;
    gl11::SetDrawing(true);
    return false;
  }
  const double now = emscripten_get_now();
  if (now - g_lastTurn < kTurnMs) {
    flagdemo_replay_frame_passed();
    return true;
  }
  g_lastTurn = now;
  return false;
}

}  // namespace look_inside

extern "C" {

// Every argument's rule, as edit_rules.h writes them.
EMSCRIPTEN_KEEPALIVE const char* flagdemo_replay_rules() { return look_inside::RulesText(); }

// list: 0 the set-up, 1 the frame on screen. Returns "" when the edit is
// taken, else why GL would refuse it; the text lasts until the next call.
EMSCRIPTEN_KEEPALIVE const char* flagdemo_replay_edit(int list, int call, int arg, double value) {
  const webhost::inside::Records records = webhost::inside::HeldRecords();
  g_refused = g_edits.Set(*records.setUp, *records.shown,
                          look_inside::Edit{list == 0 ? look_inside::CallList::kSetUp : look_inside::CallList::kFrame,
                                            call, arg, value});
  return g_refused.c_str();
}

EMSCRIPTEN_KEEPALIVE void flagdemo_replay_unedit(int list, int call, int arg) {
  g_edits.Remove(list == 0 ? look_inside::CallList::kSetUp : look_inside::CallList::kFrame, call, arg);
}

EMSCRIPTEN_KEEPALIVE void flagdemo_replay_clear() { g_edits.Clear(); }

// Draws the frame on screen again on the canvas, with the edits or (0) as
// it was recorded. Returns "" when it was drawn, else why not.
EMSCRIPTEN_KEEPALIVE const char* flagdemo_replay_draw(int withEdits) {
  const webhost::inside::Records records = webhost::inside::HeldRecords();
  static const look_inside::Edits kNone;
  g_refused = look_inside::Replay(*records.setUp, *records.shown, withEdits ? g_edits : kNone, &g_replayed);
  return g_refused.c_str();
}

// The frame as the last replay drew it, as flagdemo_inside_record gives a
// recorded one.
EMSCRIPTEN_KEEPALIVE const webhost::inside::RecordView* flagdemo_replay_record() {
  g_view.frame = webhost::inside::HeldRecords().frame;
  g_view.calls = static_cast<int>(g_replayed.functions.size());
  g_view.functions = g_replayed.functions.data();
  g_view.argCount = static_cast<int>(g_replayed.args.size());
  g_view.args = g_replayed.args.data();
  g_view.quads = static_cast<int>(g_replayed.quads.size() / gl11::kQuadFloats);
  g_view.quadFloats = g_replayed.quads.data();
  return &g_view;
}

// Runs the program to frame n without drawing the frames before it; called
// before the program starts. The frames before n are neither drawn nor
// recorded.
EMSCRIPTEN_KEEPALIVE void flagdemo_replay_go_to(int frame) {
  g_goingTo = frame > 1 ? frame : 0;
  g_lastTurn = emscripten_get_now();
  gl11::SetDrawing(g_goingTo == 0);
}

}  // extern "C"
