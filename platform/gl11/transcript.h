// An observer (observer.h) that writes each call as a line of text
// (platform/gl_transcript.h), glTexImage2D's pixels with it: the program's
// GL calls as it made them, to compare bit for bit with the native
// program's.
#pragma once

#include <string>

#include "platform/gl11/observer.h"

namespace gl11 {

class Transcript final : public Observer {
 public:
  void Called(const Call& call) override;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace gl11
