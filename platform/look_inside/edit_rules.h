// What Look inside lets a reader change in a recorded call before it draws
// the frame again, and what it refuses: each numeric argument of each
// function of the program's GL list is a number of its GL type, a choice
// among the values GL 1.1 allows there, or fixed. A value is refused, with
// a reason a reader can act on, where GL (or GLU) would refuse it or where
// its result is undefined. The panel reads the same rules as text
// (RulesText), so that no value or enumerant name is typed twice.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/gl11/functions.h"

namespace look_inside {

// A value GL 1.1 allows for an argument. drawn: the page's GL draws it;
// one that it does not is refused for that reason, not offered.
struct Choice {
  uint32_t value;
  const char* name;
  bool drawn;
};

enum class ArgKind : uint8_t {
  kFixed,   // not editable: reason says why
  kFloat,   // a single-precision number, any finite value
  kDouble,  // a double, any finite value
  kInt,     // a GLint
  kSize,    // a GLsizei: GL_INVALID_VALUE below 0
  kChoice,  // one of choices
};

struct ArgRule {
  ArgKind kind;
  const Choice* choices;  // kChoice: count of them
  int count;
  const char* reason;  // kFixed: why it stays
};

// The rule for argument arg of function, given the call's other arguments
// (glTexParameteri's value takes the values of the parameter it sets).
ArgRule RuleOf(gl11::Function function, int arg, const double* args);

// The number of numeric arguments a function's call has in a record.
int ArgCount(gl11::Function function);

// Whether GL takes the call with these arguments: "" when it does, else why
// not, in a sentence ("glViewport: GL_INVALID_VALUE: the width is
// negative."). Checks every argument's rule, then what GL checks of the
// arguments together (gluPerspective's planes).
std::string CheckCall(gl11::Function function, const double* args);

// An enumerant's name among the rules' choices ("GL_FILL"), or null.
const char* ChoiceName(gl11::Function function, int arg, const double* args, uint32_t value);

// Every function's arguments, a line each, in the list's order of functions
// and then of arguments:
//   <function> <arg> fixed <reason>
//   <function> <arg> float|double|int|size
//   <function> <arg> choice <NAME>=<value>[*] ...   (* : GL 1.1 allows it, not drawn here)
// glTexParameteri's value has a line for each parameter name:
//   glTexParameteri 2 choice@<parameter value> ...
const char* RulesText();

}  // namespace look_inside
