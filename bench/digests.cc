// MD5, SHA-1 and SHA-256 over 64-byte, 4 KiB and 1 MiB ASCII texts: the class call
// (text conversion and hexadecimal result included), the core over bytes, and
// OpenSSL's EVP one-shot digest of the same bytes.
//
// The SHA cores run twice: with the SHA extensions and forced portable. To compare
// portable code with OpenSSL's code without SHA instructions, run the program again
// with those masked off:
//   OPENSSL_ia32cap=":~0x20000000" bench/digests
// (bit 29 of CPUID leaf 7 EBX, the low half of OpenSSL's second capability word).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <string>
#include <vector>

#include "digests/digest_core.h"
#include "mervox/digests/cmd5.h"
#include "mervox/digests/csha1.h"
#include "mervox/digests/csha256.h"

namespace {

using namespace mervox;

std::string AsciiText(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>(' ' + (i * 7 + i / 95) % 95);
  return text;
}

// With --benchmark_repetitions, "min" is the figure least disturbed by other load.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(64)->Arg(4096)->Arg(1 << 20);
  b->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void Finish(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_ClassMd5(benchmark::State& state) {
  std::string text = AsciiText(state.range(0));
  cMD5 md5;
  for (auto _ : state) benchmark::DoNotOptimize(md5.md5(text));
  Finish(state);
}

// SHA1 empties its argument, so every call gets the text again; for the 1 MiB
// text that copy is kept out of the timing.
void BM_ClassSha1(benchmark::State& state) {
  const std::string text = AsciiText(state.range(0));
  const bool pause = text.size() > 4096;
  std::string arg;
  arg.reserve(text.size());
  cSHA1 sha1;
  for (auto _ : state) {
    if (pause) state.PauseTiming();
    arg.assign(text);
    if (pause) state.ResumeTiming();
    benchmark::DoNotOptimize(sha1.SHA1(arg));
  }
  Finish(state);
}

void BM_ClassSha256(benchmark::State& state) {
  std::string text = AsciiText(state.range(0));
  CSHA256 sha256;
  for (auto _ : state) benchmark::DoNotOptimize(sha256.SHA256(text));
  Finish(state);
}

void BM_CoreMd5(benchmark::State& state) {
  const std::string text = AsciiText(state.range(0));
  unsigned char out[digests::kMd5Size];
  for (auto _ : state) {
    digests::Md5(text, out);
    benchmark::DoNotOptimize(out);
  }
  Finish(state);
}

template <digests::ShaPath kPath>
void BM_CoreSha1(benchmark::State& state) {
  if (kPath == digests::ShaPath::kShaNi && !digests::CpuHasShaNi()) {
    state.SkipWithError("no SHA extensions on this CPU");
    return;
  }
  const std::string text = AsciiText(state.range(0));
  unsigned char out[digests::kSha1Size];
  for (auto _ : state) {
    digests::Sha1(kPath, text, out);
    benchmark::DoNotOptimize(out);
  }
  Finish(state);
}

template <digests::ShaPath kPath>
void BM_CoreSha256(benchmark::State& state) {
  if (kPath == digests::ShaPath::kShaNi && !digests::CpuHasShaNi()) {
    state.SkipWithError("no SHA extensions on this CPU");
    return;
  }
  const std::string text = AsciiText(state.range(0));
  unsigned char out[digests::kSha256Size];
  for (auto _ : state) {
    digests::Sha256(kPath, text, out);
    benchmark::DoNotOptimize(out);
  }
  Finish(state);
}

void OpensslDigest(benchmark::State& state, const EVP_MD* md) {
  const std::string text = AsciiText(state.range(0));
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  for (auto _ : state) {
    EVP_Digest(text.data(), text.size(), out, &size, md, nullptr);
    benchmark::DoNotOptimize(out);
  }
  Finish(state);
}

void BM_OpensslMd5(benchmark::State& state) { OpensslDigest(state, EVP_md5()); }
void BM_OpensslSha1(benchmark::State& state) { OpensslDigest(state, EVP_sha1()); }
void BM_OpensslSha256(benchmark::State& state) { OpensslDigest(state, EVP_sha256()); }

BENCHMARK(BM_ClassMd5)->Apply(Sizes);
BENCHMARK(BM_CoreMd5)->Apply(Sizes);
BENCHMARK(BM_OpensslMd5)->Apply(Sizes);

BENCHMARK(BM_ClassSha1)->Apply(Sizes);
BENCHMARK(BM_CoreSha1<digests::ShaPath::kShaNi>)->Name("BM_CoreSha1ShaNi")->Apply(Sizes);
BENCHMARK(BM_CoreSha1<digests::ShaPath::kPortable>)->Name("BM_CoreSha1Portable")->Apply(Sizes);
BENCHMARK(BM_OpensslSha1)->Apply(Sizes);

BENCHMARK(BM_ClassSha256)->Apply(Sizes);
BENCHMARK(BM_CoreSha256<digests::ShaPath::kShaNi>)->Name("BM_CoreSha256ShaNi")->Apply(Sizes);
BENCHMARK(BM_CoreSha256<digests::ShaPath::kPortable>)->Name("BM_CoreSha256Portable")->Apply(Sizes);
BENCHMARK(BM_OpensslSha256)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
