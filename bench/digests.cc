// MD5, SHA-1 and SHA-256 over 64-byte, 4 KiB and 1 MiB ASCII texts: the class call
// (text conversion and hexadecimal result included), the core over bytes, and
// OpenSSL's EVP one-shot digest of the same bytes.
//
// Then each class on 1 MiB of text (UTF-8) in four kinds: ASCII, Western European
// prose (mostly ASCII, with accents, curly quotes and the euro sign), Cyrillic
// and CJK (nearly every character of two and of three bytes), side by side with
// OpenSSL over the bytes the class hashes (the low byte of each UTF-16 unit for
// MD5 and SHA-256, Windows-1252 for SHA-1), converted once outside the timing.
// The program ends with the class's time as a ratio to OpenSSL's for each, and
// for MD5 and SHA-256 that of the conversion's portable code (which CPUs
// without AVX-512 run) too.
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
#include "digests/text_bytes.h"
#include "mervox/digests/cmd5.h"
#include "mervox/digests/csha1.h"
#include "mervox/digests/csha256.h"
#include "mervox/text.h"
#include "ratio_reporter.h"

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

// --- text of each kind -------------------------------------------------------

struct TextKind {
  const char* name;
  const char* sample;  // repeated to fill the text
};
constexpr TextKind kKinds[] = {
    {"ascii", "The quick brown fox jumps over the lazy dog; 0123456789 (ASCII only). "},
    {"western",
     "L\u2019\u00e9t\u00e9, le c\u0153ur d\u00e9\u00e7u mais l\u2019\u00e2me na\u00efve, "
     "Zo\u00eb r\u00eava d\u2019un ca\u00efd \u00e0 5 \u20ac pr\u00e8s du "
     "m\u00e4lstr\u00f6m. Zw\u00f6lf Boxk\u00e4mpfer jagen Viktor quer \u00fcber den "
     "gro\u00dfen Sylter Deich \u2014 \u201eso!\u201c "},
    {"cyrillic",
     "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u044d\u0442\u0438\u0445 "
     "\u043c\u044f\u0433\u043a\u0438\u0445 \u0444\u0440\u0430\u043d\u0446\u0443\u0437\u0441"
     "\u043a\u0438\u0445 \u0431\u0443\u043b\u043e\u043a, \u0434\u0430 \u0432\u044b\u043f"
     "\u0435\u0439 \u0447\u0430\u044e. "},
    {"cjk",
     "\u6211\u80fd\u541e\u4e0b\u73bb\u7483\u800c\u4e0d\u4f24\u8eab\u4f53\u3002\u3044\u308d"
     "\u306f\u306b\u307b\u3078\u3068\u3001\u3061\u308a\u306c\u308b\u3092\u3002"},
};
constexpr size_t kTextSize = 1 << 20;

// About kTextSize bytes of UTF-8: the sample repeated, cut at a character.
std::string TextOfKind(const TextKind& kind) {
  std::string text;
  while (text.size() < kTextSize) text += kind.sample;
  size_t end = kTextSize;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

enum class Digest { kMd5, kSha1, kSha256 };
constexpr const char* kDigestNames[] = {"md5", "sha1", "sha256"};

// SHA1 empties its argument: it gets the text again before each call, outside
// the timing.
void BM_ClassText(benchmark::State& state, Digest digest, const TextKind* kind) {
  const std::string text = TextOfKind(*kind);
  std::string arg = text;
  cMD5 md5;
  cSHA1 sha1;
  CSHA256 sha256;
  for (auto _ : state) {
    switch (digest) {
      case Digest::kMd5:
        benchmark::DoNotOptimize(md5.md5(arg));
        break;
      case Digest::kSha1:
        state.PauseTiming();
        arg.assign(text);
        state.ResumeTiming();
        benchmark::DoNotOptimize(sha1.SHA1(arg));
        break;
      case Digest::kSha256:
        benchmark::DoNotOptimize(sha256.SHA256(arg));
        break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

// The conversion's portable code (what CPUs without AVX-512 run), for MD5 and
// SHA-256 through their compression functions.
void BM_PortableText(benchmark::State& state, Digest digest, const TextKind* kind) {
  const std::string text = TextOfKind(*kind);
  const bool md5 = digest == Digest::kMd5;
  const digests::BlockFunction blocks = md5 ? digests::internal::Md5Blocks
                                        : digests::CpuHasShaNi()
                                            ? digests::internal::Sha256BlocksShaNi
                                            : digests::internal::Sha256BlocksPortable;
  for (auto _ : state) {
    uint32_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    digests::internal::HashText(digests::internal::TextPath::kPortable, text,
                                digests::internal::ByteRule::kLowByte, words, md5 ? 4 : 8, blocks,
                                !md5);
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void BM_OpensslText(benchmark::State& state, Digest digest, const TextKind* kind) {
  const std::string text = TextOfKind(*kind);
  const std::string bytes =
      digest == Digest::kSha1 ? text::ToWindows1252(text) : text::LowBytes(text);
  const EVP_MD* md = digest == Digest::kMd5    ? EVP_md5()
                     : digest == Digest::kSha1 ? EVP_sha1()
                                               : EVP_sha256();
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  for (auto _ : state) {
    EVP_Digest(bytes.data(), bytes.size(), out, &size, md, nullptr);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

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

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  for (const TextKind& kind : kKinds) {
    for (Digest digest : {Digest::kMd5, Digest::kSha1, Digest::kSha256}) {
      const char* name = kDigestNames[static_cast<int>(digest)];
      const std::string ours = std::string("ClassText/") + name + "/" + kind.name;
      const std::string openssl = std::string("OpensslText/") + name + "/" + kind.name;
      benchmark::RegisterBenchmark(ours.c_str(), BM_ClassText, digest, &kind)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(openssl.c_str(), BM_OpensslText, digest, &kind)
          ->Unit(benchmark::kMicrosecond);
      ratios.push_back(
          {std::string(name) + " of 1 MiB " + kind.name + " / OpenSSL", ours, openssl});
      if (digest != Digest::kSha1) {
        const std::string portable = std::string("PortableText/") + name + "/" + kind.name;
        benchmark::RegisterBenchmark(portable.c_str(), BM_PortableText, digest, &kind)
            ->Unit(benchmark::kMicrosecond);
        ratios.push_back({std::string(name) + " of 1 MiB " + kind.name + ", portable / OpenSSL",
                          portable, openssl});
      }
    }
  }
  return bench::RunWithRatios(argc, argv, std::move(ratios));
}
