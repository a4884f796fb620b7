// The host session with 10 and 100,000 named objects: a request that names an
// object and gets it back (lookup by name, then the object's name for the
// answer), and one that creates and releases an object. Both should cost the
// same whatever the session holds. Then a `dict` request of 80,000 and
// 1,000,000 items against the plain way to do its work: parse the line and put
// every item into a hash map.
#include "host/host_session.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "mervox/variant.h"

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

// {"op":"dict","name":"d","items":{"k0":"v0",...}}, count items.
std::string DictLine(int64_t count) {
  std::string line = R"({"op":"dict","name":"d","items":{)";
  for (int64_t i = 0; i < count; ++i) {
    if (i > 0) line += ',';
    line += "\"k" + std::to_string(i) + "\":\"v" + std::to_string(i) + "\"";
  }
  return line + "}}";
}

void BM_DictRequest(benchmark::State& state) {
  const std::string line = DictLine(state.range(0));
  mervox::host::Session session;
  for (auto _ : state) benchmark::DoNotOptimize(session.HandleLine(line));
  state.counters["bytes"] = static_cast<double>(line.size());
}
BENCHMARK(BM_DictRequest)->Arg(80000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The floor: the same line parsed into a JSON value and its items put into a map.
void BM_DictFloor(benchmark::State& state) {
  const std::string line = DictLine(state.range(0));
  for (auto _ : state) {
    nlohmann::json request = nlohmann::json::parse(line);
    std::unordered_map<std::string, mervox::Variant> items;
    for (const auto& item : request["items"].items()) {
      items.insert_or_assign(item.key(), mervox::Variant(item.value().get<std::string>()));
    }
    benchmark::DoNotOptimize(items.size());
  }
}
BENCHMARK(BM_DictFloor)->Arg(80000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
