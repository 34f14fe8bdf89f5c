// The page's side of Look inside's replay: the edits a reader makes to the
// recorded calls, checked by edit_rules.h as they are made, and "Replay",
// which draws the frame on screen again with them while the program is
// held in SwapBuffers; and going to a frame that the page's address names,
// by running the program there without drawing the frames on the way (the
// page's hold, hold.js, meanwhile lets each frame go at once).
#include "platform/look_inside/replay_page.h"

#include <emscripten.h>

#include <string>

#include "platform/gl11/subset.h"
#include "platform/look_inside/edit_rules.h"
#include "platform/look_inside/replay.h"

namespace {

look_inside::Edits g_edits;
look_inside::FrameRecord g_replayed;
std::string g_refused;
look_inside::RecordView g_view;

// The frame a link asked for, while the program runs towards it; 0: none.
int g_goingTo = 0;

}  // namespace

namespace look_inside {

bool GoingToFrame() { return g_goingTo != 0; }

void FrameEnding(int frameNumber) {
  if (!g_goingTo || frameNumber < g_goingTo - 1) return;
  g_goingTo = 0;
  gl11::SetDrawing(true);
}

}  // namespace look_inside

extern "C" {

// Every argument's rule, as edit_rules.h writes them.
EMSCRIPTEN_KEEPALIVE const char* flagdemo_replay_rules() { return look_inside::RulesText(); }

// list: 0 the set-up, 1 the frame on screen. Returns "" when the edit is
// taken, else why GL would refuse it; the text lasts until the next call.
EMSCRIPTEN_KEEPALIVE const char* flagdemo_replay_edit(int list, int call, int arg, double value) {
  const look_inside::HeldRecords records = look_inside::Held();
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
  const look_inside::HeldRecords records = look_inside::Held();
  static const look_inside::Edits kNone;
  g_refused = look_inside::Replay(*records.setUp, *records.shown, withEdits ? g_edits : kNone, &g_replayed);
  return g_refused.c_str();
}

// The frame as the last replay drew it, as flagdemo_inside_record gives a
// recorded one.
EMSCRIPTEN_KEEPALIVE const look_inside::RecordView* flagdemo_replay_record() {
  g_view.frame = look_inside::Held().frame;
  g_view.calls = static_cast<int32_t>(g_replayed.functions.size());
  g_view.functions = g_replayed.functions.data();
  g_view.argCount = static_cast<int32_t>(g_replayed.args.size());
  g_view.args = g_replayed.args.data();
  g_view.quads = static_cast<int32_t>(g_replayed.quads.size() / look_inside::kQuadFloats);
  g_view.quadFloats = g_replayed.quads.data();
  return &g_view;
}

// Runs the program to frame n without drawing the frames before it, which
// are neither drawn nor recorded: called before the program starts. 0 stops
// on the way (the panel closed): the program draws from its next frame.
// Returns whether it goes to a frame.
EMSCRIPTEN_KEEPALIVE int flagdemo_replay_go_to(int frame) {
  g_goingTo = frame > 1 ? frame : 0;
  gl11::SetDrawing(g_goingTo == 0);
  return g_goingTo != 0;
}

// Whether the program is still on its way to the frame a link names.
EMSCRIPTEN_KEEPALIVE int flagdemo_replay_going() { return g_goingTo != 0; }

}  // extern "C"
