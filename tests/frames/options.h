// The frame programs' command lines: "--name value" pairs. A name the
// program does not know, a name without its value, or values the program
// finds wrong end it with its usage line and exit code 2.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace frames {

struct Option {
  const char* name;  // with its dashes: "--frames"
  std::function<void(const char* value)> take;
};

[[noreturn]] inline void ExitWithUsage(const char* usage) {
  std::fprintf(stderr, "usage: %s\n", usage);
  std::exit(2);
}

inline void ParseOptions(int argc, char** argv, std::initializer_list<Option> options,
                         const char* usage) {
  for (int i = 1; i < argc; ++i) {
    const Option* known = nullptr;
    for (const Option& option : options)
      if (std::strcmp(argv[i], option.name) == 0) known = &option;
    if (!known || i + 1 >= argc) ExitWithUsage(usage);
    known->take(argv[++i]);
  }
}

}  // namespace frames
