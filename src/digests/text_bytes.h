// The bytes that the digest classes hash for a text, made on the way into the
// digest: the text (UTF-8) is converted a chunk at a time into a small buffer
// whose whole blocks go straight to the compression function, so nothing the
// size of the text is allocated and the conversion overlaps the hashing.
//
// Two rules, one byte per UTF-16 code unit of the text (a character outside the
// BMP is two units): the unit's low byte (MD5, SHA-256; text::LowBytes) or its
// Windows-1252 code, 63 where it has none (SHA-1; text::ToWindows1252). Valid
// UTF-8 is converted here; a text with an invalid sequence anywhere is hashed
// through those text helpers instead, so the bytes are theirs in every case.
//
// Two implementations: portable code, and AVX-512 (with VBMI and VBMI2) that
// takes 64 bytes of text at a time; the second is chosen where the CPU has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "digests/digest_core.h"

namespace mervox::digests::internal {

enum class ByteRule { kLowByte, kWindows1252 };
enum class TextPath { kPortable, kAvx512 };

// True when the CPU and the OS offer what the AVX-512 path needs.
bool CpuHasAvx512Text();
// kAvx512 when CpuHasAvx512Text().
TextPath DefaultTextPath();

// Hashes the bytes of utf8 under rule into state (of state_words words, at
// most 8) through blocks, padding included (as HashPadded does for bytes).
// kAvx512 must only be asked for when CpuHasAvx512Text().
void HashText(TextPath path, std::string_view utf8, ByteRule rule, uint32_t* state,
              size_t state_words, BlockFunction blocks, bool big_endian_length);
inline void HashText(std::string_view utf8, ByteRule rule, uint32_t* state, size_t state_words,
                     BlockFunction blocks, bool big_endian_length) {
  HashText(DefaultTextPath(), utf8, rule, state, state_words, blocks, big_endian_length);
}

// The bytes themselves, as HashText would hash them (for tests).
std::string TextBytes(TextPath path, std::string_view utf8, ByteRule rule);

// --- shared by the implementations -----------------------------------------

// Collects the converted bytes and hands every whole block to the compression
// function; Finish pads the rest as HashPadded does. A sink made with a string
// appends the bytes to it instead (for TextBytes).
class BlockSink {
 public:
  // Text converted per step: small, so that the conversion of one step runs
  // beside the compression of the blocks of the step before.
  static constexpr size_t kStep = 256;

  BlockSink(uint32_t* state, BlockFunction blocks) : state_(state), blocks_(blocks) {}
  explicit BlockSink(std::string* copy) : copy_(copy) {}
  // Where the next converted bytes go: room for kStep + 64 bytes.
  unsigned char* Space() {
    if (sizeof buffer_ - end_ < kStep + 64) {
      std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    return buffer_ + end_;
  }
  // count more bytes are in Space(): the whole blocks are hashed.
  void Commit(size_t count);
  size_t Buffered() const { return end_ - begin_; }
  // Whole blocks hashed where they are, while nothing is buffered.
  void Direct(const unsigned char* data, size_t blocks);
  void Finish(bool big_endian_length);

 private:
  uint32_t* state_ = nullptr;
  BlockFunction blocks_ = nullptr;
  std::string* copy_ = nullptr;
  uint64_t total_ = 0;  // bytes hashed or buffered
  size_t begin_ = 0;    // the bytes not yet hashed: buffer_[begin_, end_)
  size_t end_ = 0;
  alignas(64) unsigned char buffer_[16 * kStep + 128];
};

// The Windows-1252 code of a UTF-16 code unit, 63 where it has none.
unsigned char Windows1252Of(uint32_t unit);
// The codes of the units 64 * page .. 64 * page + 63 for each page above U+00FF
// that holds a unit with a code (kAnsiPages, in that order), so that one table
// lookup serves a unit of any of them; every other unit above U+00FF gives 63.
inline constexpr uint32_t kAnsiPages[] = {0x05, 0x06, 0x0B, 0x80, 0x82, 0x84};
inline constexpr size_t kAnsiPageCount = sizeof kAnsiPages / sizeof kAnsiPages[0];
struct AnsiTables {
  alignas(64) unsigned char low[256];  // units 0 .. 255
  alignas(64) unsigned char pages[kAnsiPageCount][64];
};
// Made from text::ToWindows1252 on first use, so both agree by construction.
const AnsiTables& Ansi();

// The two implementations of a whole text into sink: false when the text has an
// invalid sequence (the sink then holds nothing of use). The AVX-512 one exists
// only on x86-64 (elsewhere it is never chosen).
bool HashTextPortable(std::string_view text, ByteRule rule, BlockSink& sink);
bool HashTextAvx512(std::string_view text, ByteRule rule, BlockSink& sink);

}  // namespace mervox::digests::internal
