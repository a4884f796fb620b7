// Version resources of PE files and the version note of ELF files.
#include "platform/version_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "mervox/text.h"
#include "platform/files.h"

namespace mervox::platform {
namespace {

// Little- or big-endian reads that fail, instead of reading past the end.
class Bytes {
 public:
  // Keeps a view, not a copy, so the bytes must outlive the reader. The default order suits PE
  // files and version resources; ElfVersionNote passes the order its header states.
  explicit Bytes(std::string_view data, bool big_endian = false)
      : data_(data), big_endian_(big_endian) {}

  bool Has(uint64_t offset, uint64_t size) const {
    // Subtracting after offset is known to be in range avoids adding the two, which could wrap for
    // huge values read from a file.
    return offset <= data_.size() && size <= data_.size() - offset;
  }
  std::optional<uint64_t> Uint(uint64_t offset, int size) const {
    if (!Has(offset, static_cast<uint64_t>(size))) return std::nullopt;
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) {
      // The most significant byte goes in first: little-endian bytes 34 12 are read at k = 1, then
      // k = 0, giving 0x1234.
      int k = big_endian_ ? i : size - 1 - i;
      v = (v << 8) | static_cast<unsigned char>(data_[offset + static_cast<uint64_t>(k)]);
    }
    return v;
  }
  std::optional<std::string_view> Slice(uint64_t offset, uint64_t size) const {
    if (!Has(offset, size)) return std::nullopt;
    return data_.substr(offset, size);
  }
  size_t size() const { return data_.size(); }

 private:
  std::string_view data_;
  bool big_endian_;
};

// --- PE --------------------------------------------------------------------

constexpr uint32_t kRtVersion = 16;
// PeVersionResource asks for this name id first and falls back on the first name entry.
constexpr uint32_t kVsVersionInfo = 1;
constexpr int kResourceDirectoryIndex = 2;
constexpr int kMaxEntries = 4096;  // more than any real resource directory holds

// size is capped at the section's raw size when PeVersionResource fills it in, so an address
// beyond the section's data in the file finds no match.
struct Section {
  uint32_t va, size, raw;
};

// The file offset of an RVA, or nullopt.
std::optional<uint64_t> FileOffset(const std::vector<Section>& sections, uint32_t rva) {
  for (const Section& s : sections) {
    // Testing rva >= s.va first keeps the unsigned subtraction from wrapping. With va 0x1000, size
    // 0x200 and raw 0x400, RVA 0x1010 maps to 0x410, while 0x1200 is just outside.
    if (rva >= s.va && rva - s.va < s.size) return uint64_t{s.raw} + (rva - s.va);
  }
  return std::nullopt;
}

// The entry of a resource directory (at dir, relative to the resource section
// at base) with that id, or its first entry when id is 0; nullopt when none.
// The result is the entry's raw OffsetToData.
std::optional<uint32_t> FindEntry(const Bytes& b, uint64_t base, uint32_t dir, uint32_t id) {
  // The 16-byte directory header ends with the counts of named and of id entries; the 8-byte
  // entries of both kinds follow as one list.
  auto named = b.Uint(base + dir + 12, 2), ids = b.Uint(base + dir + 14, 2);
  if (!named || !ids) return std::nullopt;
  uint64_t count = *named + *ids;
  if (count == 0 || count > kMaxEntries) return std::nullopt;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t entry = base + dir + 16 + i * 8;
    auto name = b.Uint(entry, 4), data = b.Uint(entry + 4, 4);
    if (!name || !data) return std::nullopt;
    if (id == 0 || (*name == id)) return static_cast<uint32_t>(*data);
  }
  return std::nullopt;
}

// --- version resource nodes ------------------------------------------------

struct Node {
  std::u16string key;
  std::string_view value;  // bytes
  std::string_view children;
};

uint64_t Align4(uint64_t x) { return (x + 3) & ~uint64_t{3}; }

// The node at the start of data (offsets align relative to the resource start,
// which is where every node list begins on a 4-byte boundary).
std::optional<Node> ReadNode(std::string_view data, uint64_t start_offset) {
  Bytes b(data);
  auto length = b.Uint(0, 2), value_length = b.Uint(2, 2), type = b.Uint(4, 2);
  // A length of at least 6 that fits in data proves the three header words were read, so the other
  // two need no test. It also makes Child advance at each step.
  if (!length || *length < 6 || *length > data.size()) return std::nullopt;
  Node node;
  uint64_t at = 6;
  for (;; at += 2) {
    auto unit = b.Uint(at, 2);
    if (!unit || at + 2 > *length) return std::nullopt;
    if (*unit == 0) break;
    node.key += static_cast<char16_t>(*unit);
  }
  // Skips the key's NUL, then pads. A root key of 15 characters has its NUL at 36, so the value
  // starts at 38 rounded up to 40.
  at = Align4(start_offset + at + 2) - start_offset;
  // Type 1 marks text, whose length counts UTF-16 units; otherwise it counts bytes.
  uint64_t value_bytes = *type == 1 ? *value_length * 2 : *value_length;
  // A value that runs past the node is cut to the node's length, not rejected.
  if (at > *length) at = *length;
  if (value_bytes > *length - at) value_bytes = *length - at;
  node.value = data.substr(at, value_bytes);
  at = Align4(start_offset + at + value_bytes) - start_offset;
  node.children = at < *length ? data.substr(at, *length - at) : std::string_view();
  return node;
}

// Only ASCII letters are folded, so a table stored as "040904b0" matches the "040904B0" that
// QueryFileVersion builds.
bool KeyEquals(const std::u16string& key, std::string_view ascii) {
  if (key.size() != ascii.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    char16_t a = key[i], c = static_cast<unsigned char>(ascii[i]);
    if (a >= u'a' && a <= u'z') a -= 32;
    if (c >= u'a' && c <= u'z') c -= 32;
    if (a != c) return false;
  }
  return true;
}

// The child of a node list (starting at offset start in the resource) named key.
std::optional<Node> Child(std::string_view list, uint64_t start, std::string_view key) {
  uint64_t at = 0;
  while (at < list.size()) {
    std::optional<Node> node = ReadNode(list.substr(at), start + at);
    // A malformed sibling ends the search, because its length cannot be used to find the next one.
    if (!node) return std::nullopt;
    if (KeyEquals(node->key, key)) return node;
    auto length = Bytes(list).Uint(at, 2);
    at = Align4(start + at + *length) - start;
  }
  return std::nullopt;
}

// The offset of a view into the resource.
uint64_t OffsetIn(std::string_view whole, std::string_view part) {
  return static_cast<uint64_t>(part.data() - whole.data());
}

// --- ELF -------------------------------------------------------------------

constexpr uint32_t kShtNote = 7;

std::optional<std::string> NoteIn(const Bytes& b, uint64_t offset, uint64_t size) {
  // The caller checks the range with Has first, so this sum cannot wrap.
  uint64_t end = offset + size;
  while (offset + 12 <= end) {
    auto namesz = b.Uint(offset, 4), descsz = b.Uint(offset + 4, 4), type = b.Uint(offset + 8, 4);
    if (!namesz || !descsz || !type) return std::nullopt;
    // The stored sizes leave out the padding. For owner "mervox" namesz is 7 with its NUL, padded
    // to 8, so the descriptor starts 20 bytes into the note.
    uint64_t name_at = offset + 12, desc_at = name_at + Align4(*namesz);
    uint64_t next = desc_at + Align4(*descsz);
    if (next > end) return std::nullopt;
    auto name = b.Slice(name_at, *namesz);
    // The owner is compared with its terminating NUL, which namesz counts.
    if (name && *type == kVersionNoteType &&
        *name == std::string_view(kVersionNoteOwner, sizeof kVersionNoteOwner)) {
      auto desc = b.Slice(desc_at, *descsz);
      if (!desc) return std::nullopt;
      return std::string(desc->substr(0, desc->find('\0')));
    }
    offset = next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> PeVersionResource(std::string_view file) {
  Bytes b(file);
  if (file.substr(0, 2) != "MZ") return std::nullopt;
  auto pe = b.Uint(0x3C, 4);
  // The length 4 is given because the literal contains NULs. A slice out of range is nullopt,
  // which also compares unequal.
  if (!pe || b.Slice(*pe, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
  const uint64_t coff = *pe + 4;
  auto section_count = b.Uint(coff + 2, 2), optional_size = b.Uint(coff + 16, 2);
  const uint64_t optional = coff + 20;
  auto magic = b.Uint(optional, 2);
  if (!section_count || !optional_size || !magic) return std::nullopt;
  uint64_t dirs_at;
  // PE32 and PE32+ optional headers differ in size before the data directories; in both, the
  // directory count is the four bytes just before them.
  if (*magic == 0x10b) {
    dirs_at = 96;
  } else if (*magic == 0x20b) {
    dirs_at = 112;
  } else {
    return std::nullopt;
  }
  auto dir_count = b.Uint(optional + dirs_at - 4, 4);
  // The resource slot must be both counted and inside the optional header: for PE32 that takes 96
  // + 3 * 8 = 120 bytes.
  if (!dir_count || *dir_count <= kResourceDirectoryIndex ||
      dirs_at + (kResourceDirectoryIndex + 1) * 8 > *optional_size) {
    return std::nullopt;
  }
  auto rsrc_rva = b.Uint(optional + dirs_at + kResourceDirectoryIndex * 8, 4);
  std::vector<Section> sections;
  for (uint64_t i = 0; i < *section_count; ++i) {
    // The section table follows the optional header at its stated size, with 40 bytes per section.
    uint64_t s = optional + *optional_size + i * 40;
    auto vsize = b.Uint(s + 8, 4), va = b.Uint(s + 12, 4), raw_size = b.Uint(s + 16, 4),
         raw = b.Uint(s + 20, 4);
    if (!vsize || !va || !raw_size || !raw) return std::nullopt;
    sections.push_back({static_cast<uint32_t>(*va),
                        static_cast<uint32_t>(std::min(*vsize ? *vsize : *raw_size, *raw_size)),
                        static_cast<uint32_t>(*raw)});
  }
  if (!rsrc_rva || *rsrc_rva == 0) return std::nullopt;
  auto base = FileOffset(sections, static_cast<uint32_t>(*rsrc_rva));
  if (!base) return std::nullopt;

  // The high bit of an entry says it leads to another directory; the remaining bits are an offset
  // from base. The type and name levels must have it, the language level must not.
  constexpr uint32_t kSubdirectory = 0x80000000u;
  auto type = FindEntry(b, *base, 0, kRtVersion);
  if (!type || !(*type & kSubdirectory)) return std::nullopt;
  auto name = FindEntry(b, *base, *type & ~kSubdirectory, kVsVersionInfo);
  if (!name) name = FindEntry(b, *base, *type & ~kSubdirectory, 0);
  if (!name || !(*name & kSubdirectory)) return std::nullopt;
  auto language = FindEntry(b, *base, *name & ~kSubdirectory, 0);
  if (!language || (*language & kSubdirectory)) return std::nullopt;
  // The data entry holds an RVA of the image, not an offset from base, so it goes through
  // FileOffset again.
  auto data_rva = b.Uint(*base + *language, 4), data_size = b.Uint(*base + *language + 4, 4);
  if (!data_rva || !data_size) return std::nullopt;
  auto data = FileOffset(sections, static_cast<uint32_t>(*data_rva));
  if (!data) return std::nullopt;
  return b.Slice(*data, *data_size);
}

std::string QueryFileVersion(std::string_view resource) {
  std::optional<Node> root = ReadNode(resource, 0);
  if (!root) return "";
  auto var_info = Child(root->children, OffsetIn(resource, root->children), "VarFileInfo");
  if (!var_info) return "";
  auto translation =
      Child(var_info->children, OffsetIn(resource, var_info->children), "Translation");
  if (!translation || translation->value.size() < 4) return "";
  Bytes t(translation->value);
  char table[9];
  // Language, then code page: bytes 09 04 B0 04 give "040904B0", eight digits plus the NUL.
  std::snprintf(table, sizeof table, "%04X%04X", static_cast<unsigned>(*t.Uint(0, 2)),
                static_cast<unsigned>(*t.Uint(2, 2)));

  auto string_info = Child(root->children, OffsetIn(resource, root->children), "StringFileInfo");
  if (!string_info) return "";
  auto strings = Child(string_info->children, OffsetIn(resource, string_info->children), table);
  if (!strings) return "";
  auto version = Child(strings->children, OffsetIn(resource, strings->children), "FileVersion");
  if (!version) return "";
  std::u16string text;
  Bytes v(version->value);
  // Stops at a NUL, at 255 UTF-16 units or before an odd last byte.
  for (uint64_t at = 0; at + 2 <= version->value.size() && text.size() < 255; at += 2) {
    char16_t unit = static_cast<char16_t>(*v.Uint(at, 2));
    if (unit == 0) break;
    text += unit;
  }
  return text::ToUtf8(text);
}

std::optional<std::string> ElfVersionNote(std::string_view file) {
  // The literal is split because "\x7FE" would take the E as a hex digit. The size test covers a
  // 32-bit header and the direct reads of file[4] and file[5].
  if (file.substr(0, 4) !=
          "\x7F"
          "ELF" ||
      file.size() < 0x34)
    return std::nullopt;
  const bool is64 = file[4] == 2;
  if (file[4] != 1 && file[4] != 2) return std::nullopt;
  if (file[5] != 1 && file[5] != 2) return std::nullopt;
  Bytes b(file, /*big_endian=*/file[5] == 2);
  const int word = is64 ? 8 : 4;
  auto shoff = b.Uint(is64 ? 0x28 : 0x20, word);
  auto shentsize = b.Uint(is64 ? 0x3A : 0x2E, 2), shnum = b.Uint(is64 ? 0x3C : 0x30, 2);
  // Longer section headers are accepted, since the loop steps by the stated size.
  if (!shoff || !shentsize || !shnum || *shentsize < (is64 ? 64u : 40u)) return std::nullopt;
  for (uint64_t i = 0; i < *shnum; ++i) {
    uint64_t sh = *shoff + i * *shentsize;
    auto type = b.Uint(sh + 4, 4);
    auto offset = b.Uint(sh + (is64 ? 0x18 : 0x10), word);
    auto size = b.Uint(sh + (is64 ? 0x20 : 0x14), word);
    if (!type || !offset || !size) return std::nullopt;
    // A note section that lies outside the file is skipped, but an unreadable section header ends
    // the search.
    if (*type != kShtNote || !b.Has(*offset, *size)) continue;
    if (auto note = NoteIn(b, *offset, *size)) return note;
  }
  return std::nullopt;
}

std::string FileVersion(const std::string& path) {
  const MappedFile file(path);
  if (!file.ok()) return "";
  // A version resource settles the answer even when its text is ""; the ELF reader runs only when
  // there is none.
  if (auto resource = PeVersionResource(file.bytes())) return QueryFileVersion(*resource);
  if (auto note = ElfVersionNote(file.bytes())) {
    return text::Left(text::MakeValidUtf8(*note), 255);
  }
  return "";
}

}  // namespace mervox::platform
