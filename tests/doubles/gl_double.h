// A recording OpenGL: every call the program makes, with its arguments,
// plus the GL rules a real driver would hold it to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gldouble {

struct Call {
  std::string name;
  // Numbers as passed; a double holds every GLfloat, GLint and GLenum exactly.
  std::vector<double> args;
};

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
// the counts and the rule checks.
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
