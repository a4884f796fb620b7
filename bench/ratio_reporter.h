// What the comparing benchmarks share: they run every benchmark in interleaved
// repetitions (9 by default, in random order, so that a burst of load on the
// shared machine hits both sides of a ratio alike), keep each one's median and
// print the ratios they are about at the end, by wall-clock and by CPU time.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// A ratio of two benchmarks' medians; with no denominator, the median of the
// ratio that the numerator measures itself (a benchmark that times both sides
// per iteration reports them in its counters wall_ratio and cpu_ratio).
struct Ratio {
  std::string label;        // what the ratio says, e.g. "LoadReport 1000 / floor"
  std::string numerator;    // benchmark names as registered
  std::string denominator;  //
  bool wall_only = false;   // a side timed in another process has no CPU time here
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Ratio> ratios)
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular),
        ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      auto wall = run.counters.find("wall_ratio"), cpu = run.counters.find("cpu_ratio");
      if (wall != run.counters.end() && cpu != run.counters.end()) {
        times = Times{wall->second.value, cpu->second.value};
      }
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = times;
      } else {
        single_[name] = times;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nratios (medians of interleaved repetitions):\n");
    for (const Ratio& ratio : ratios_) {
      const Times* top = Find(ratio.numerator);
      const Times* bottom = ratio.denominator.empty() ? &kOne : Find(ratio.denominator);
      if (!top || !bottom || bottom->real <= 0 || bottom->cpu <= 0) {
        std::printf("  %-48s (not run)\n", ratio.label.c_str());
        continue;
      }
      if (ratio.wall_only) {
        std::printf("  %-48s %6.2f (wall)\n", ratio.label.c_str(), top->real / bottom->real);
      } else {
        std::printf("  %-48s %6.2f (wall)  %6.2f (CPU)\n", ratio.label.c_str(),
                    top->real / bottom->real, top->cpu / bottom->cpu);
      }
    }
  }

 private:
  struct Times {
    double real = 0;
    double cpu = 0;
  };
  static constexpr Times kOne{1, 1};
  const Times* Find(const std::string& name) const {
    auto median = medians_.find(name);
    if (median != medians_.end()) return &median->second;
    auto single = single_.find(name);
    return single == single_.end() ? nullptr : &single->second;
  }

  std::vector<Ratio> ratios_;
  std::map<std::string, Times> medians_;
  std::map<std::string, Times> single_;
};

// Runs the registered benchmarks with the default repetitions in front of the
// command line's own flags (which win), and prints the ratios.
inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
  std::vector<char*> args;
  args.push_back(argv[0]);
  static char repetitions[] = "--benchmark_repetitions=9";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.push_back(repetitions);
  args.push_back(interleave);
  args.push_back(aggregates);
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
