// Benchmarks that are only meaningful beside another one declare the pair
// here, and the reporter prints the ratios after the run, so every ratio
// comes from figures measured side by side in one process.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Ratio {
  enum class Kind {
    kTimes,    // time of benchmark a / time of benchmark b (median of repetitions when there are several)
    kCounter,  // benchmark a works the ratio out itself, in its counter named b
  };

  // Registers itself; define instances at namespace scope. a and b are
  // benchmark names as registered, without "/repeats" suffixes.
  Ratio(std::string label, std::string a, std::string b, Kind kind = Kind::kTimes);

  std::string label;
  std::string a;
  std::string b;
  Kind kind;
};

const std::vector<const Ratio*>& Ratios();

}  // namespace bench
