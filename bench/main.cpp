// Runs every benchmark, then prints the declared ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ratios.h"

namespace bench {
namespace {

std::vector<const Ratio*>& Registry() {
  static std::vector<const Ratio*> ratios;
  return ratios;
}

// Console output as usual, plus each benchmark's seconds an iteration:
// the median aggregate when there are repetitions, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // A custom reporter does not see --benchmark_color: colour for a
  // terminal only, counters in columns always.
  RatioReporter()
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) failed_ = true;
      if (run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name != "median") continue;
        median_[name] = seconds;
      } else {
        single_[name] = seconds;
      }
      for (const auto& counter : run.counters) counters_[name + "\n" + counter.first] = counter.second;
    }
  }

  // A benchmark that stopped with an error (a decoder that failed or
  // disagreed) fails the whole run, so a smoke run catches it.
  bool Failed() const { return failed_; }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios (times, measured in this run):\n");
    for (const Ratio* ratio : Ratios()) {
      double value = 0;
      bool known = false;
      if (ratio->kind == Ratio::Kind::kCounter) {
        auto c = counters_.find(ratio->a + "\n" + ratio->b);
        known = c != counters_.end();
        if (known) value = c->second;
      } else {
        const double* a = Seconds(ratio->a);
        const double* b = Seconds(ratio->b);
        known = a && b;
        if (known) value = *a / *b;
      }
      if (known)
        std::printf("  %-68s %6.3f\n", ratio->label.c_str(), value);
      else
        std::printf("  %-68s    n/a\n", ratio->label.c_str());
    }
  }

 private:
  const double* Seconds(const std::string& name) const {
    auto m = median_.find(name);
    if (m != median_.end()) return &m->second;
    auto s = single_.find(name);
    return s != single_.end() ? &s->second : nullptr;
  }

  std::map<std::string, double> median_;
  std::map<std::string, double> single_;
  // "benchmark\ncounter": the last value reported (the median when repeated).
  std::map<std::string, double> counters_;
  bool failed_ = false;
};

}  // namespace

Ratio::Ratio(std::string l, std::string first, std::string second, Kind k)
    : label(std::move(l)), a(std::move(first)), b(std::move(second)), kind(k) {
  Registry().push_back(this);
}

const std::vector<const Ratio*>& Ratios() { return Registry(); }

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.Failed() ? 1 : 0;
}
