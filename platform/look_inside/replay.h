// Look inside's replay: a recorded frame drawn again through the same GL
// subset, with a reader's edits to its calls' arguments, on the paused
// canvas. The run's set-up is applied first, with its edits, to a context
// of the replay's own, then the frame's calls with theirs; the program's
// context is set aside meanwhile and given back as it was (gl11's
// SetContextAside), so the program goes on from the frame it paused at as
// if nothing had been drawn between.
//
// The texture's pixels are not in the record: the replay's context shares
// the program's texture objects, and the set-up's glTexImage2D is not
// called again.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/look_inside/record.h"

namespace look_inside {

// Which list of calls an edit is in.
enum class CallList : uint8_t { kSetUp = 0, kFrame = 1 };

struct Edit {
  CallList list;
  int call;   // its index in the list
  int arg;    // the numeric argument's index in the call
  double value;
};

// A reader's edits, one at most for each argument, checked against the
// records they are for.
class Edits {
 public:
  // Takes the edit, in place of one to the same argument, unless GL would
  // refuse the call with it (edit_rules.h): then nothing changes and the
  // reason is returned. A float argument's value is rounded to single
  // precision, as the call would round it.
  std::string Set(const FrameRecord& setUp, const FrameRecord& frame, Edit edit);
  void Remove(CallList list, int call, int arg);
  void Clear() { edits_.clear(); }
  bool Empty() const { return edits_.empty(); }
  const std::vector<Edit>& All() const { return edits_; }
  // The call's arguments with its edits, in args (at least 9).
  void ArgsOf(const FrameRecord& record, CallList list, int call, int argStart, double* args) const;

 private:
  std::vector<Edit> edits_;
};

// Draws setUp's calls and then frame's, each with its edits, into a
// context of the replay's own; the calls as replayed, with the quads as the
// subset resolved them, go into replayed. Returns "" when drawn, or why
// nothing was (an edit no longer fits its record, a record empty).
std::string Replay(const FrameRecord& setUp, const FrameRecord& frame, const Edits& edits,
                   FrameRecord* replayed);

// Where each call's arguments start in a record's args.
std::vector<int> ArgStarts(const FrameRecord& record);

}  // namespace look_inside
