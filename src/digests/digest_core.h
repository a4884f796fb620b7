// Digest cores over bytes, shared by the cMD5, cSHA1 and CSHA256 classes and the
// benchmarks. All functions are pure and thread-safe; the SHA path is chosen once
// per process (SHA extensions when the CPU has them, portable code otherwise).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mervox::digests {

inline constexpr size_t kMd5Size = 16;
inline constexpr size_t kSha1Size = 20;
inline constexpr size_t kSha256Size = 32;

// The compression functions: process `blocks` whole 64-byte blocks of `data` into `state`.
using BlockFunction = void (*)(uint32_t* state, const unsigned char* data, size_t blocks);

// Which implementation of the SHA compression functions to use.
enum class ShaPath { kPortable, kShaNi };

// True when the CPU has the SHA extensions (and the SSSE3/SSE4.1 they rely on).
bool CpuHasShaNi();
// The path the dispatching functions below use: kShaNi when CpuHasShaNi().
ShaPath DefaultShaPath();

// Raw digests of the bytes.
void Md5(std::string_view bytes, unsigned char out[kMd5Size]);
void Sha1(std::string_view bytes, unsigned char out[kSha1Size]);
void Sha256(std::string_view bytes, unsigned char out[kSha256Size]);
// The same through a chosen path; kShaNi must only be asked for when CpuHasShaNi().
void Sha1(ShaPath path, std::string_view bytes, unsigned char out[kSha1Size]);
void Sha256(ShaPath path, std::string_view bytes, unsigned char out[kSha256Size]);

// Hexadecimal forms as the classes return them: MD5 and SHA-256 in lower case,
// SHA-1 in upper case.
std::string Md5Hex(std::string_view bytes);
std::string Sha1Hex(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);
// The same of a text (UTF-8) under the classes' rules: MD5 and SHA-256 hash the
// low byte of each UTF-16 unit, SHA-1 its Windows-1252 code (text_bytes.h).
std::string Md5TextHex(std::string_view utf8);
std::string Sha1TextHex(std::string_view utf8);
std::string Sha256TextHex(std::string_view utf8);

// Internal pieces, exposed for the digest sources and their tests.
namespace internal {

// The 64 SHA-256 round constants.
extern const uint32_t kSha256K[64];

void Md5Blocks(uint32_t* state, const unsigned char* data, size_t blocks);
void Sha1BlocksPortable(uint32_t* state, const unsigned char* data, size_t blocks);
void Sha256BlocksPortable(uint32_t* state, const unsigned char* data, size_t blocks);
// With the SHA extensions; where the target has none they fall back to the
// portable code, and DefaultShaPath() never picks them.
void Sha1BlocksShaNi(uint32_t* state, const unsigned char* data, size_t blocks);
void Sha256BlocksShaNi(uint32_t* state, const unsigned char* data, size_t blocks);

// Runs the Merkle-Damgard padding over `bytes`: the whole blocks straight from the
// input, then the tail with 0x80, zeros and the 64-bit bit count (big-endian when
// `big_endian_length`, else little-endian).
void HashPadded(std::string_view bytes, uint32_t* state, BlockFunction blocks,
                bool big_endian_length);
// The same end for a message of total bytes whose whole blocks are hashed
// already: its last tail_size (< 64) bytes at tail, then the padding.
void FinishPadded(const unsigned char* tail, size_t tail_size, uint64_t total, uint32_t* state,
                  BlockFunction blocks, bool big_endian_length);

// `count` bytes as hexadecimal digits, using the given 16-character alphabet.
std::string ToHex(const unsigned char* bytes, size_t count, const char* digits);

}  // namespace internal

}  // namespace mervox::digests
