// The host session with 10 and 100,000 named objects: a request that names an
// object and gets it back (lookup by name, then the object's name for the
// answer), and one that creates and releases an object. Both should cost the
// same whatever the session holds.
#include "host/host_session.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A session holding count application dictionaries named d0, d1, ...
void Fill(mervox::host::Session& session, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    session.HandleLine(R"({"op":"dict","name":"d)" + std::to_string(i) + R"("})");
  }
}

void BM_ObjectBackAndForth(benchmark::State& state) {
  mervox::host::Session session;
  Fill(session, state.range(0));
  const std::string line =
      R"({"op":"echo","value":{"ref":"d)" + std::to_string(state.range(0) / 2) + R"("}})";
  for (auto _ : state) benchmark::DoNotOptimize(session.HandleLine(line));
}
BENCHMARK(BM_ObjectBackAndForth)->Arg(10)->Arg(100000);

void BM_CreateAndRelease(benchmark::State& state) {
  mervox::host::Session session;
  Fill(session, state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(session.HandleLine(R"({"op":"dict","name":"x"})"));
    benchmark::DoNotOptimize(session.HandleLine(R"({"op":"release","name":"x"})"));
  }
}
BENCHMARK(BM_CreateAndRelease)->Arg(10)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
