// One GL call as a line of text, shared by the GL 1.1 subset's recorder and
// the native recording double, so that two programs' calls can be compared
// bit for bit: the function's name, then each argument as the 16 hex digits
// of its value widened to double (exact for every GLfloat, GLint and GLenum).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace gltranscript {

// A call's numeric arguments, each widened to double, as the recording GLs
// gather them from the function list's argument lists.
struct Args {
  double values[9];
  int count;
};

template <class... T>
Args ToArgs(T... v) {
  return Args{{static_cast<double>(v)...}, static_cast<int>(sizeof...(T))};
}

void AppendCall(std::string* out, const char* name, const double* args, int count);
// For glTexImage2D: " pixels <bytes> <FNV-1a 64 in hex>" before the newline
// that AppendCall wrote.
void AppendPixels(std::string* out, const uint8_t* bytes, size_t size);

}  // namespace gltranscript
