// The version reader over tiny PE and ELF files made here, and over the
// library's own file: the first translation's FileVersion, the version note,
// and no crash on any cut or damaged file.
#include "platform/version_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/loaded_library.h"
#include "support/binary_fixtures.h"
#include "support/host_process.h"

namespace mervox::platform {
namespace {

using testing::ElfWithNote;
using testing::PeFile;
using testing::VersionResource;

std::string VersionOfPe(const std::string& pe) {
  std::optional<std::string_view> resource = PeVersionResource(pe);
  return resource ? QueryFileVersion(*resource) : "<no resource>";
}

TEST(VersionReaderTest, FirstTranslationOfAPeFile) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> translations;
    std::vector<testing::VersionTable> tables;
    std::string version;
  };
  const Case kCases[] = {
      {"one", {{0x0409, 0x04B0}}, {{0x0409, 0x04B0, "1.2.3.4"}}, "1.2.3.4"},
      // The first translation names the table, whatever order the tables have.
      {"first of two",
       {{0x0407, 0x04E4}, {0x0409, 0x04B0}},
       {{0x0409, 0x04B0, "9.9"}, {0x0407, 0x04E4, "2.0.0.1"}},
       "2.0.0.1"},
      // A code page of 0x8000 or more still names an eight-digit table.
      {"code page 0x8000", {{0x0409, 0x8000}}, {{0x0409, 0x8000, "3.1"}}, "3.1"},
      {"code page 0xFFFF", {{0xFFFF, 0xFFFF}}, {{0xFFFF, 0xFFFF, "4.0"}}, "4.0"},
      {"no such table", {{0x0409, 0x04E4}}, {{0x0409, 0x04B0, "1.0"}}, ""},
      {"no translation", {}, {{0x0409, 0x04B0, "1.0"}}, ""},
      {"no FileVersion", {{0x0409, 0x04B0}}, {{0x0409, 0x04B0, ""}}, ""},
      {"300 characters",
       {{0x0409, 0x04B0}},
       {{0x0409, 0x04B0, std::string(300, '7')}},
       std::string(255, '7')},
  };
  for (const Case& c : kCases) {
    const std::string resource = VersionResource(c.translations, c.tables);
    EXPECT_EQ(VersionOfPe(PeFile(resource)), c.version) << c.name;
    EXPECT_EQ(VersionOfPe(PeFile(resource, /*pe32_plus=*/true)), c.version) << c.name;
  }
}

TEST(VersionReaderTest, FilesOnDisk) {
  host_test::TempDir dir;
  const std::string pe = dir.File("widget.dll"), elf = dir.File("libwidget.so");
  std::ofstream(pe, std::ios::binary)
      << PeFile(VersionResource({{0x0809, 0x04E4}}, {{0x0809, 0x04E4, "5.6.7.8"}}));
  std::ofstream(elf, std::ios::binary)
      << ElfWithNote("mervox", kVersionNoteType, std::string("2.5.0\0x", 7));
  std::ofstream(dir.File("text.txt")) << "not a binary";
  EXPECT_EQ(FileVersion(pe), "5.6.7.8");
  EXPECT_EQ(FileVersion(elf), "2.5.0");
  EXPECT_EQ(FileVersion(dir.File("text.txt")), "");
  EXPECT_EQ(FileVersion(dir.File("missing.dll")), "");
  EXPECT_EQ(FileVersion(dir.File("")), "");
  // The library carries the version the build gave it.
  EXPECT_EQ(FileVersion(LoadedLibraryPath()), MERVOX_EXPECTED_VERSION);
}

TEST(VersionReaderTest, ElfNotesOfEitherClassAndByteOrder) {
  for (bool is64 : {true, false}) {
    for (bool big : {false, true}) {
      EXPECT_EQ(ElfVersionNote(ElfWithNote("mervox", kVersionNoteType, "1.0", is64, big)), "1.0")
          << is64 << big;
    }
  }
  EXPECT_EQ(ElfVersionNote(ElfWithNote("GNU", kVersionNoteType, "1.0")), std::nullopt);
  EXPECT_EQ(ElfVersionNote(ElfWithNote("mervox", 3, "1.0")), std::nullopt);
  EXPECT_EQ(ElfVersionNote(ElfWithNote("mervoxx", kVersionNoteType, "1.0")), std::nullopt);
}

// Every cut of the files, and every byte turned to 0xFF in turn, reads as a
// version or as nothing; the sanitizer build checks that no read goes astray.
TEST(VersionReaderTest, DamagedFilesNeverReadOutside) {
  const std::string pe = PeFile(VersionResource({{0x0409, 0x04B0}}, {{0x0409, 0x04B0, "1.2.3.4"}}));
  const std::string elf = ElfWithNote("mervox", kVersionNoteType, "1.2");
  for (size_t n = 0; n < pe.size(); ++n) {
    std::string cut = pe.substr(0, n);  // its own buffer, so a read past it is caught
    std::string v = VersionOfPe(cut);
    EXPECT_TRUE(v == "<no resource>" || v == "" || v == "1.2.3.4") << n;
    std::string damaged = pe;
    damaged[n] = '\xFF';
    VersionOfPe(damaged);
  }
  for (size_t n = 0; n < elf.size(); ++n) {
    std::string cut = elf.substr(0, n);
    std::optional<std::string> v = ElfVersionNote(cut);
    EXPECT_TRUE(!v || *v == "1.2") << n;
    std::string damaged = elf;
    damaged[n] = '\xFF';
    ElfVersionNote(damaged);
  }
}

}  // namespace
}  // namespace mervox::platform
