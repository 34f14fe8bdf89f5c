// A recording OpenGL: every call the program makes, with its arguments,
// plus the GL rules a real driver would hold it to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/gl_transcript.h"

namespace gldouble {

// A call's numbers as passed (a double holds every GLfloat, GLint and
// GLenum exactly), kept in the call itself: the frame tests record
// millions of calls, and a heap block for each made them slow. Reads as a
// std::vector<double>, and compares equal to one with the same numbers.
class Args {
 public:
  using value_type = double;
  using const_iterator = const double*;
  using iterator = const_iterator;

  Args() : args_{{}, 0} {}
  explicit Args(const gltranscript::Args& args) : args_(args) {}

  size_t size() const { return static_cast<size_t>(args_.count); }
  bool empty() const { return args_.count == 0; }
  const double* data() const { return args_.values; }
  const_iterator begin() const { return args_.values; }
  const_iterator end() const { return args_.values + args_.count; }
  double operator[](size_t i) const { return args_.values[i]; }
  double back() const { return args_.values[args_.count - 1]; }
  operator std::vector<double>() const { return {begin(), end()}; }

  friend bool operator==(const Args& a, const std::vector<double>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const std::vector<double>& a, const Args& b) { return b == a; }
  friend bool operator==(const Args& a, const Args& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator!=(const Args& a, const std::vector<double>& b) { return !(a == b); }
  friend bool operator!=(const std::vector<double>& a, const Args& b) { return !(a == b); }
  friend bool operator!=(const Args& a, const Args& b) { return !(a == b); }

 private:
  gltranscript::Args args_;
};

struct Call {
  // The function's own name: a string literal, so data() ends in a NUL.
  std::string_view name;
  Args args;
};
static_assert(std::is_trivially_copyable_v<Call>, "a call is recorded without a heap block of its own");

struct Upload {
  int width = 0;
  int height = 0;
  // The bytes the GL would read: rows of width × 3 bytes, each starting at a
  // multiple of 4 (the default unpack alignment), the last one without its
  // padding.
  std::vector<uint8_t> pixels;
};

// Starts over: no calls, no rule broken, texture names from 1.
void Reset();

// Forgets the calls and the broken rules but keeps the GL's state (texture
// objects, capabilities, matrix mode), as between two frames.
void ClearCalls();

// Recording every call costs memory; long runs switch it off and keep only
// the counts and the rule checks. Neither way allocates for a call that
// breaks no rule, beyond the growth of the list of calls.
void SetRecording(bool on);

const std::vector<Call>& Calls();
size_t CallCount();
const std::vector<Upload>& Uploads();

// Each broken rule, in words: glBegin nested or unbalanced, a call inside
// glBegin/glEnd that is not allowed there, a vertex outside it, drawing
// with texturing on and no texture image bound.
const std::vector<std::string>& Violations();

// Whether glBegin is open now; the current matrix mode.
bool InsideBeginEnd();
unsigned MatrixMode();

}  // namespace gldouble
