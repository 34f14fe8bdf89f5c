/*
 * Draws a recorded frame again with a reader's edits, and decides which edits may be made.
 * ArgStarts() turns a record's flat argument list into a start index for each call, which the
 * other functions use to find a call's arguments. Edits::Set() checks an edit against the records
 * and stores it; Replay() checks all of them again, then sends the set-up's calls and the frame's
 * through Call() in a context of its own. ArgsOf() lays the stored edits over the recorded values
 * for both, so what is checked is what is drawn.
 */
#include "platform/look_inside/replay.h"

#include <algorithm>
#include <cmath>

#include "platform/gl11/observer.h"
#include "platform/gl11/subset.h"
#include "platform/look_inside/edit_rules.h"
#include "platform/win32.h"

namespace look_inside {
namespace {

using gl11::Function;

const FrameRecord& RecordOf(CallList list, const FrameRecord& setUp,
                                  const FrameRecord& frame) {
  return list == CallList::kSetUp ? setUp : frame;
}

// The argument a call's edit is for, if the record has it: its function.
bool Locate(const FrameRecord& record, const std::vector<int>& starts, const Edit& e,
            Function* function) {
  // The call is checked before it is used as an index. The last test below also covers a record
  // whose args are shorter than its functions need.
  if (e.call < 0 || e.call >= static_cast<int>(record.functions.size())) return false;
  *function = static_cast<Function>(record.functions[e.call]);
  return e.arg >= 0 && e.arg < ArgCount(*function) && starts[e.call] + e.arg < static_cast<int>(record.args.size());
}

// One call by its name, with its arguments: the same entry points the
// program calls. glTexImage2D is left out (its pixels are not recorded; the
// replay's context shares the program's textures).
void Call(Function f, const double* a) {
  // Arguments are recorded as doubles and narrowed here. Converting a double outside the target
  // type's range is undefined, so edited values must pass CheckCall() before they come this far.
  auto F = [](double v) { return static_cast<GLfloat>(v); };
  auto E = [](double v) { return static_cast<GLenum>(v); };
  auto I = [](double v) { return static_cast<GLint>(v); };
  switch (f) {
    case Function::glBegin: glBegin(E(a[0])); break;
    case Function::glBindTexture: glBindTexture(E(a[0]), static_cast<GLuint>(a[1])); break;
    case Function::glClear: glClear(static_cast<GLbitfield>(a[0])); break;
    case Function::glClearColor: glClearColor(F(a[0]), F(a[1]), F(a[2]), F(a[3])); break;
    case Function::glClearDepth: glClearDepth(a[0]); break;
    case Function::glDepthFunc: glDepthFunc(E(a[0])); break;
    case Function::glEnable: glEnable(E(a[0])); break;
    case Function::glEnd: glEnd(); break;
    case Function::glGenTextures: {
      // The new names go to a scratch buffer and are dropped, since the recorded binds carry their
      // own. A negative count is held at 0 here, or the cast to size_t would ask for a huge
      // vector.
      std::vector<GLuint> names(static_cast<size_t>(std::max(0, I(a[0]))));
      glGenTextures(I(a[0]), names.data());
      break;
    }
    case Function::glLoadIdentity: glLoadIdentity(); break;
    case Function::glMatrixMode: glMatrixMode(E(a[0])); break;
    case Function::glPolygonMode: glPolygonMode(E(a[0]), E(a[1])); break;
    case Function::glRotatef: glRotatef(F(a[0]), F(a[1]), F(a[2]), F(a[3])); break;
    case Function::glShadeModel: glShadeModel(E(a[0])); break;
    case Function::glTexCoord2f: glTexCoord2f(F(a[0]), F(a[1])); break;
    case Function::glTexImage2D: break;
    case Function::glTexParameteri: glTexParameteri(E(a[0]), E(a[1]), I(a[2])); break;
    case Function::glTranslatef: glTranslatef(F(a[0]), F(a[1]), F(a[2])); break;
    case Function::glVertex3f: glVertex3f(F(a[0]), F(a[1]), F(a[2])); break;
    case Function::glViewport: glViewport(I(a[0]), I(a[1]), I(a[2]), I(a[3])); break;
    case Function::gluPerspective: gluPerspective(a[0], a[1], a[2], a[3]); break;
    case Function::kCount: break;
  }
}

}  // namespace

// Running sum of argument counts: calls taking 1, 2 and 3 arguments give 0, 1, 3, 6.
std::vector<int> ArgStarts(const FrameRecord& record) {
  std::vector<int> starts(record.functions.size() + 1);
  int at = 0;
  for (size_t i = 0; i < record.functions.size(); ++i) {
    starts[i] = at;
    at += ArgCount(static_cast<Function>(record.functions[i]));
  }
  // One entry past the last call holds the total, which Replay() compares with the size of args.
  // An empty record gives just 0.
  starts[record.functions.size()] = at;
  return starts;
}

// Checks no index itself: the caller must have established that the call and its arguments are in
// the record.
void Edits::ArgsOf(const FrameRecord& record, CallList list, int call, int argStart,
                   double* args) const {
  const int n = ArgCount(static_cast<Function>(record.functions[call]));
  for (int k = 0; k < n; ++k) args[k] = record.args[argStart + k];
  for (const Edit& e : edits_)
    if (e.list == list && e.call == call) args[e.arg] = e.value;
}

// The new value is judged together with the edits already made to the same call, because ArgsOf()
// puts those in place first.
std::string Edits::Set(const FrameRecord& setUp, const FrameRecord& frame, Edit edit) {
  const FrameRecord& record = RecordOf(edit.list, setUp, frame);
  const std::vector<int> starts = ArgStarts(record);
  Function f;
  if (!Locate(record, starts, edit, &f)) return "There is no such argument in the recorded calls.";
  double args[9];
  ArgsOf(record, edit.list, edit.call, starts[edit.call], args);
  const ArgRule rule = RuleOf(f, edit.arg, args);
  if (rule.kind == ArgKind::kFixed) return std::string("This argument stays: ") + rule.reason + ".";
  // The bound is the largest finite float, so the cast is defined; anything beyond it goes to
  // CheckCall() unrounded. Rounding also lets a typed 0.1 equal a recorded 0.1f, which widens to
  // about 0.100000001490116.
  if (rule.kind == ArgKind::kFloat && std::isfinite(edit.value) &&
      std::fabs(edit.value) <= 3.4028234663852886e38)
    edit.value = static_cast<float>(edit.value);
  args[edit.arg] = edit.value;
  // Checked before Remove(), so a refused value leaves an earlier edit to this argument in place.
  std::string refused = CheckCall(f, args);
  if (!refused.empty()) return refused;
  // Dropping the old edit first keeps one at most per argument. The sign is compared below as well
  // because 0.0 == -0.0, and an edit from one to the other would otherwise be lost.
  Remove(edit.list, edit.call, edit.arg);
  // An edit back to the recorded value is no edit.
  if (edit.value != record.args[starts[edit.call] + edit.arg] ||
      std::signbit(edit.value) != std::signbit(record.args[starts[edit.call] + edit.arg]))
    edits_.push_back(edit);
  return "";
}

void Edits::Remove(CallList list, int call, int arg) {
  edits_.erase(std::remove_if(edits_.begin(), edits_.end(),
                              [&](const Edit& e) { return e.list == list && e.call == call && e.arg == arg; }),
               edits_.end());
}

// Every refusal returns before replayed is cleared or the context set aside, so a failed replay
// leaves the previous result intact. replayed must be neither setUp nor frame, since it is cleared
// while they are still being read.
std::string Replay(const FrameRecord& setUp, const FrameRecord& frame, const Edits& edits,
                   FrameRecord* replayed) {
  if (frame.functions.empty()) return "There is no recorded frame to draw again.";
  // Every edit is checked again against the records it is drawn with: GL
  // must never be handed a call it refuses.
  const std::vector<int> setUpStarts = ArgStarts(setUp), frameStarts = ArgStarts(frame);
  // ArgsOf() reads args without bounds checks in the loop below, so the totals have to agree
  // first.
  if (setUpStarts.back() != static_cast<int>(setUp.args.size()) ||
      frameStarts.back() != static_cast<int>(frame.args.size()))
    return "The recorded calls and their arguments do not match.";
  // Edits outlive the frame they were made on, so one taken earlier may meet a different call at
  // the same index here.
  for (const Edit& e : edits.All()) {
    const FrameRecord& record = RecordOf(e.list, setUp, frame);
    const std::vector<int>& starts = e.list == CallList::kSetUp ? setUpStarts : frameStarts;
    Function f;
    if (!Locate(record, starts, e, &f)) return "An edit is for a call that the recorded frame does not have.";
    double args[9];
    edits.ArgsOf(record, e.list, e.call, starts[e.call], args);
    std::string refused = CheckCall(f, args);
    if (!refused.empty()) return refused;
  }
  replayed->Clear();
  // From here to RestoreContext() there must be no early return, or the program would go on in the
  // replay's context.
  gl11::SetContextAside();
  FrameRecorder recorder;
  recorder.WriteInto(replayed);
  gl11::SetObserver(&recorder);
  for (CallList list : {CallList::kSetUp, CallList::kFrame}) {
    const FrameRecord& record = RecordOf(list, setUp, frame);
    const std::vector<int>& starts = list == CallList::kSetUp ? setUpStarts : frameStarts;
    // The set-up was observed too; clearing here leaves only the frame's calls and quads in the
    // result.
    if (list == CallList::kFrame) replayed->Clear();
    for (size_t call = 0; call < record.functions.size(); ++call) {
      double args[9];
      edits.ArgsOf(record, list, static_cast<int>(call), starts[call], args);
      Call(static_cast<Function>(record.functions[call]), args);
    }
  }
  // The recorder is a local, so it must stop being the observer before this function returns.
  gl11::SetObserver(nullptr);
  gl11::RestoreContext();
  return "";
}

}  // namespace look_inside
