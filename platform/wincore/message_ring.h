// The thread's posted messages, oldest first: a ring over storage that only
// grows. Once it has held as many messages as a run ever keeps waiting at
// once, posting and taking them allocate nothing, so a steady stream of
// input costs the frame loop no heap allocation.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win32.h"

namespace wincore {

class MessageRing {
 public:
  // Room for a burst of input from the start, so the first messages of a
  // run do not allocate in the middle of it either.
  MessageRing() : slots_(kFirstCapacity) {}

  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  const MSG& front() const { return slots_[head_]; }

  void pop_front() {
    head_ = (head_ + 1) % slots_.size();
    --count_;
  }

  void push_back(const MSG& msg) {
    if (count_ == slots_.size()) Grow();
    slots_[(head_ + count_) % slots_.size()] = msg;
    ++count_;
  }

  // Keeps the storage.
  void clear() { head_ = count_ = 0; }

  // Takes out every message for the window; the others keep their order.
  void RemoveFor(HWND window) {
    size_t kept = 0;
    for (size_t i = 0; i < count_; ++i) {
      const MSG& msg = slots_[(head_ + i) % slots_.size()];
      if (msg.hwnd != window) slots_[(head_ + kept++) % slots_.size()] = msg;
    }
    count_ = kept;
  }

 private:
  void Grow() {
    std::vector<MSG> bigger(slots_.size() * 2);
    for (size_t i = 0; i < count_; ++i) bigger[i] = slots_[(head_ + i) % slots_.size()];
    slots_.swap(bigger);
    head_ = 0;
  }

  static constexpr size_t kFirstCapacity = 16;
  std::vector<MSG> slots_;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace wincore
