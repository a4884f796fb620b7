// Tiny binaries for the version reader's tests, built byte by byte: a version
// resource (VS_VERSIONINFO) with translations and string tables, a PE file
// (PE32 or PE32+) that carries it as its RT_VERSION resource, and an ELF file
// with one note section. Pure functions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace mervox::testing {

namespace binary {

inline void Put(std::string& out, uint64_t value, int size, bool big_endian = false) {
  for (int i = 0; i < size; ++i) {
    int shift = 8 * (big_endian ? size - 1 - i : i);
    out += static_cast<char>(shift < 64 ? (value >> shift) & 0xFF : 0);  // wider fields: zeros
  }
}

inline void PadTo4(std::string& out) {
  while (out.size() % 4) out += '\0';
}

inline void PutUtf16(std::string& out, const std::string& ascii) {
  for (char c : ascii) Put(out, static_cast<unsigned char>(c), 2);
  Put(out, 0, 2);
}

// One node: wLength, wValueLength, wType, key, padding, value, padding, children.
inline std::string Node(const std::string& key, uint16_t type, const std::string& value,
                        uint16_t value_length, const std::vector<std::string>& children = {}) {
  std::string body(6, '\0');
  PutUtf16(body, key);
  PadTo4(body);
  body += value;
  for (const std::string& child : children) {
    PadTo4(body);
    body += child;
  }
  std::string head;
  Put(head, body.size(), 2);
  Put(head, value_length, 2);
  Put(head, type, 2);
  return head + body.substr(6);
}

}  // namespace binary

struct VersionTable {
  uint16_t language;
  uint16_t code_page;
  std::string file_version;  // "" leaves the FileVersion string out
};

// A version resource whose Translation lists translations in order and whose
// StringFileInfo holds tables in the order given.
inline std::string VersionResource(const std::vector<std::pair<uint16_t, uint16_t>>& translations,
                                   const std::vector<VersionTable>& tables) {
  using namespace binary;
  std::vector<std::string> string_tables;
  for (const VersionTable& t : tables) {
    char name[9];
    std::snprintf(name, sizeof name, "%04X%04X", t.language, t.code_page);
    std::vector<std::string> strings = {Node(
        "CompanyName", 1,
        [] {
          std::string v;
          PutUtf16(v, "Example");
          return v;
        }(),
        8)};
    if (!t.file_version.empty()) {
      std::string v;
      PutUtf16(v, t.file_version);
      strings.push_back(
          Node("FileVersion", 1, v, static_cast<uint16_t>(t.file_version.size() + 1)));
    }
    string_tables.push_back(Node(name, 1, "", 0, strings));
  }
  std::string translation;
  for (auto [language, code_page] : translations) {
    Put(translation, language, 2);
    Put(translation, code_page, 2);
  }
  std::string fixed;
  Put(fixed, 0xFEEF04BD, 4);
  fixed.resize(52, '\0');
  std::vector<std::string> children = {Node("StringFileInfo", 1, "", 0, string_tables)};
  if (!translations.empty()) {
    children.push_back(
        Node("VarFileInfo", 1, "", 0,
             {Node("Translation", 0, translation, static_cast<uint16_t>(translation.size()))}));
  }
  return Node("VS_VERSION_INFO", 0, fixed, 52, children);
}

// A PE file with one section, .rsrc, whose resource tree holds resource as
// RT_VERSION, name 1, language 0x409.
inline std::string PeFile(const std::string& resource, bool pe32_plus = false) {
  using namespace binary;
  constexpr uint32_t kSectionRva = 0x1000, kRawOffset = 0x200;
  std::string rsrc;
  auto directory = [&](uint32_t id, uint32_t offset) {
    rsrc.append(12, '\0');
    Put(rsrc, 0, 2);  // named entries
    Put(rsrc, 1, 2);  // id entries
    Put(rsrc, id, 4);
    Put(rsrc, offset, 4);
  };
  directory(16, 0x80000000u | 24);
  directory(1, 0x80000000u | 48);
  directory(0x409, 72);
  Put(rsrc, kSectionRva + 88, 4);
  Put(rsrc, resource.size(), 4);
  Put(rsrc, 0, 4);
  Put(rsrc, 0, 4);
  rsrc += resource;

  const uint16_t optional_size = pe32_plus ? 240 : 224;
  const uint32_t dirs_at = pe32_plus ? 112 : 96;
  std::string pe(0x3C, '\0');
  pe[0] = 'M', pe[1] = 'Z';
  Put(pe, 0x40, 4);
  pe += std::string("PE\0\0", 4);
  Put(pe, pe32_plus ? 0x8664 : 0x14C, 2);
  Put(pe, 1, 2);  // sections
  Put(pe, 0, 12);
  Put(pe, optional_size, 2);
  Put(pe, 0x2102, 2);
  std::string optional(optional_size, '\0');
  optional[0] = 0x0B;
  optional[1] = static_cast<char>(pe32_plus ? 0x02 : 0x01);
  std::string count;
  Put(count, 16, 4);
  optional.replace(dirs_at - 4, 4, count);
  std::string dir;
  Put(dir, kSectionRva, 4);
  Put(dir, rsrc.size(), 4);
  optional.replace(dirs_at + 2 * 8, 8, dir);
  pe += optional;
  pe += std::string(".rsrc\0\0\0", 8);
  Put(pe, rsrc.size(), 4);
  Put(pe, kSectionRva, 4);
  Put(pe, rsrc.size(), 4);
  Put(pe, kRawOffset, 4);
  Put(pe, 0, 12);
  Put(pe, 0x40000040, 4);
  pe.resize(kRawOffset, '\0');
  return pe + rsrc;
}

// An ELF file (64-bit or 32-bit, either byte order) with one SHT_NOTE section
// holding one note.
inline std::string ElfWithNote(const std::string& owner, uint32_t type, const std::string& desc,
                               bool is64 = true, bool big_endian = false) {
  using namespace binary;
  std::string note;
  Put(note, owner.size() + 1, 4, big_endian);
  Put(note, desc.size(), 4, big_endian);
  Put(note, type, 4, big_endian);
  note += owner;
  note += '\0';
  PadTo4(note);
  note += desc;
  PadTo4(note);

  const int word = is64 ? 8 : 4;
  const uint64_t header_size = is64 ? 64 : 52, entry_size = is64 ? 64 : 40;
  const uint64_t note_at = header_size, sh_at = note_at + note.size();
  std::string elf =
      "\x7F"
      "ELF";
  elf += static_cast<char>(is64 ? 2 : 1);
  elf += static_cast<char>(big_endian ? 2 : 1);
  elf += '\1';
  elf.resize(16, '\0');
  Put(elf, 3, 2, big_endian);  // shared object
  Put(elf, is64 ? 62 : 3, 2, big_endian);
  Put(elf, 1, 4, big_endian);
  Put(elf, 0, word, big_endian);      // entry
  Put(elf, 0, word, big_endian);      // phoff
  Put(elf, sh_at, word, big_endian);  // shoff
  Put(elf, 0, 4, big_endian);         // flags
  Put(elf, header_size, 2, big_endian);
  Put(elf, 0, 2, big_endian);  // phentsize
  Put(elf, 0, 2, big_endian);  // phnum
  Put(elf, entry_size, 2, big_endian);
  Put(elf, 2, 2, big_endian);  // shnum: the null section and the note
  Put(elf, 0, 2, big_endian);  // shstrndx
  elf += note;
  elf.append(entry_size, '\0');  // section 0
  std::string sh;
  Put(sh, 0, 4, big_endian);     // name
  Put(sh, 7, 4, big_endian);     // SHT_NOTE
  Put(sh, 2, word, big_endian);  // flags: alloc
  Put(sh, 0, word, big_endian);  // addr
  Put(sh, note_at, word, big_endian);
  Put(sh, note.size(), word, big_endian);
  sh.resize(entry_size, '\0');
  return elf + sh;
}

}  // namespace mervox::testing
