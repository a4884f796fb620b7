// RegEx.TestRegExp called again and again with the same pattern and text, side
// by side with Python's re.search(pattern, text, re.IGNORECASE) on the same
// bytes, which keeps its compiled patterns in a cache as the library does. The
// Python side runs in a python3 process of its own per repetition, timed there
// with timeit (as many calls as fill 0.2 s), and reports the time per call; the
// repetitions of both sides are interleaved. At the end the program prints our
// time per call as a ratio to Python's for each case.
#include "mervox/reg_ex.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ratio_reporter.h"

namespace {

struct Case {
  const char* name;
  std::string pattern;
  std::string text;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"postcode", "^[a-z]{1,2}\\d[a-z\\d]? ?\\d[a-z]{2}$", "SW1A 1AA"},
      {"email", "^[\\w.]+@\\w+\\.\\w{2,3}$", "Ann.Lee@example.org"},
      {"word", "kettle", "THE KETTLE HARBOURS"},
      {"no_match", "^\\d{4}-\\d{2}-\\d{2}$", "5 March 2024"},
      {"needle_200k", "needle", std::string(200000, 'x') + "NEEDLE"},
      {"alternation_200k", "^(a|b)*$", std::string(200000, 'a')},
  };
  return cases;
}

void BM_TestRegExp(benchmark::State& state, const Case* c) {
  mervox::RegEx regex;
  std::string pattern = c->pattern, text = c->text;
  const mervox::Variant expected = regex.TestRegExp(pattern, text);
  for (auto _ : state) {
    if (regex.TestRegExp(pattern, text) != expected) {
      state.SkipWithError("the answer changed");
      break;
    }
  }
}

// The folder of the pattern and text files that python3 reads.
class CaseFiles {
 public:
  CaseFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mervox-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    for (const Case& c : Cases()) {
      std::ofstream(dir_ + "/" + c.name + ".pattern", std::ios::binary) << c.pattern;
      std::ofstream(dir_ + "/" + c.name + ".text", std::ios::binary) << c.text;
    }
  }
  ~CaseFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

const CaseFiles& Files() {
  static const CaseFiles files;
  return files;
}

constexpr char kPythonTimer[] = R"(
import re, sys, timeit
folder, name = sys.argv[1], sys.argv[2]
pattern = open(f"{folder}/{name}.pattern", encoding="utf-8").read()
text = open(f"{folder}/{name}.text", encoding="utf-8").read()
timer = timeit.Timer(lambda: re.search(pattern, text, re.IGNORECASE))
number, _ = timer.autorange()
print(timer.timeit(number) / number)
)";

// Seconds per call of re.search on the case, from a python3 process.
double PythonSecondsPerCall(const Case& c) {
  static const std::string script = [] {
    std::string path = Files().dir() + "/timer.py";
    std::ofstream(path) << kPythonTimer;
    return path;
  }();
  const std::string command = "python3 " + script + " " + Files().dir() + " " + c.name;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double seconds = -1;
  if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
  return pclose(pipe) == 0 ? seconds : -1;
}

void BM_PythonRe(benchmark::State& state, const Case* c) {
  for (auto _ : state) {
    const double seconds = PythonSecondsPerCall(*c);
    if (seconds <= 0) {
      state.SkipWithError("python3 did not time the case");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  for (const Case& c : Cases()) {
    const std::string ours = std::string("TestRegExp/") + c.name;
    const std::string python = std::string("PythonRe/") + c.name;
    benchmark::RegisterBenchmark(ours.c_str(), BM_TestRegExp, &c)->Unit(benchmark::kMicrosecond);
    // One python3 run per repetition, its time per call as the iteration's time.
    benchmark::RegisterBenchmark(python.c_str(), BM_PythonRe, &c)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(1)
        ->UseManualTime();
    ratios.push_back({std::string("TestRegExp / Python re, ") + c.name, ours,
                      python + "/iterations:1/manual_time", /*wall_only=*/true});
  }
  return bench::RunWithRatios(argc, argv, std::move(ratios));
}
