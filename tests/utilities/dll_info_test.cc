// dllInfo over a registry file and tiny PE files made here, and over the
// library's own classes: the server path, the local server winning, the version
// of the first translation, and "" for everything unregistered or unreadable.
#include "mervox/dll_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/env.h"
#include "support/binary_fixtures.h"
#include "support/child_run.h"
#include "support/host_process.h"
#include "support/settings_scope.h"
#include "utilities/class_registry.h"

namespace mervox {
namespace {

// The file the process mapped for libmervox, as the kernel reports it.
std::string MappedLibrary() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    size_t slash = line.find('/');
    if (slash != std::string::npos && line.find("libmervox", slash) != std::string::npos) {
      return line.substr(slash);
    }
  }
  return "";
}

class DllInfoTest : public ::testing::Test {
 protected:
  DllInfoTest() {
    LibrarySettings s;
    s.registry_file = dir_.File("classes.ini");
    settings_.Set(s);
    std::ofstream(dir_.File("widget.dll"), std::ios::binary) << testing::PeFile(
        testing::VersionResource({{0x0409, 0x04B0}}, {{0x0409, 0x04B0, "5.6.7.8"}}));
    std::ofstream(dir_.File("cp8000.dll"), std::ios::binary)
        << testing::PeFile(testing::VersionResource({{0x0409, 0x8000}}, {{0x0409, 0x8000, "3.1"}}));
    const std::string widget = dir_.File("widget.dll");
    std::ofstream(dir_.File("classes.ini"))
        << "[Acme.Widget\\CLSID]\n@={00000000-0000-0000-0000-000000000001}\n"
        << "[CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32]\n@=" << widget << "\n"
        << "[Acme.Both\\CLSID]\n@={00000000-0000-0000-0000-000000000002}\n"
        << "[CLSID\\{00000000-0000-0000-0000-000000000002}\\InprocServer32]\n@=" << widget << "\n"
        << "[CLSID\\{00000000-0000-0000-0000-000000000002}\\LocalServer32]\n@=\"" << widget
        << "\" /automation\n"
        << "[Acme.Local\\CLSID]\n@={00000000-0000-0000-0000-000000000003}\n"
        << "[CLSID\\{00000000-0000-0000-0000-000000000003}\\LocalServer32]\n@="
        << dir_.File("cp8000.dll") << "\n"
        << "[Acme.NoServer\\CLSID]\n@={00000000-0000-0000-0000-000000000004}\n"
        << "[Acme.Dangling\\CLSID]\n@={00000000-0000-0000-0000-0000000000FF}\n"
        << "[Acme.Fits\\CLSID]\n@={00000000-0000-0000-0000-000000000005}\n"
        << "[CLSID\\{00000000-0000-0000-0000-000000000005}\\InprocServer32]\n@=/"
        << std::string(1022, 'f') << "\n"
        << "[Acme.TooLong\\CLSID]\n@={00000000-0000-0000-0000-000000000006}\n"
        << "[CLSID\\{00000000-0000-0000-0000-000000000006}\\InprocServer32]\n@=/"
        << std::string(1023, 'f') << "\n"
        << "[mervox170100.cMD5\\CLSID]\n@={00000000-0000-0000-0000-000000000001}\n";
  }
  std::string Path(std::string progid) { return info_.DllPath(progid); }
  std::string Version(std::string progid) { return info_.VersionInfo(progid); }

  host_test::TempDir dir_;
  testing::SettingsScope settings_;
  dllInfo info_;
};

TEST_F(DllInfoTest, RegisteredComponents) {
  struct Case {
    const char* progid;
    std::string path, version;
  };
  const std::string widget = dir_.File("widget.dll");
  const Case kCases[] = {
      {"Acme.Widget", widget, "5.6.7.8"},
      {"ACME.WIDGET", widget, "5.6.7.8"},
      // Registered both ways: the local server wins, with its quotes and arguments,
      // which no file is named by.
      {"Acme.Both", "\"" + widget + "\" /automation", ""},
      {"Acme.Local", dir_.File("cp8000.dll"), "3.1"},
      {"Acme.NoServer", "", ""},
      {"Acme.Dangling", "", ""},
      {"Acme.Fits", "/" + std::string(1022, 'f'), ""},
      {"Acme.TooLong", "", ""},  // 1024 bytes with its NUL do not fit the buffer
      {"Acme.Unregistered", "", ""},
      {"", "", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Path(c.progid), c.path) << c.progid;
    EXPECT_EQ(Version(c.progid), c.version) << c.progid;
  }
}

TEST_F(DllInfoTest, TheLibrarysOwnClassesNameTheLoadedLibrary) {
  const std::string mapped = MappedLibrary();
  ASSERT_FALSE(mapped.empty());
  for (const char* progid : {"mervox170100.cMD5", "MERVOX170100.ADDRESS", "mervox170100.dllInfo"}) {
    const std::string path = Path(progid);
    ASSERT_FALSE(path.empty()) << progid;
    EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
    EXPECT_TRUE(std::filesystem::equivalent(path, mapped)) << path << " vs " << mapped;
    EXPECT_EQ(Version(progid), MERVOX_EXPECTED_VERSION) << progid;
  }
  // Not creatable, or not a class: not registered.
  EXPECT_EQ(Path("mervox170100.Dictionary"), "");
  EXPECT_EQ(Path("mervox170100.general"), "");
  EXPECT_EQ(Path("mervox170100.NoSuchClass"), "");
  // Each class has its own identifier, the same in every run.
  EXPECT_NE(platform::OwnClassId("cMD5"), platform::OwnClassId("cSHA1"));
  EXPECT_EQ(platform::OwnClassId("cMD5").size(), 38u);
  EXPECT_EQ(platform::OwnClassId("cMD5")[15], '5');  // a name-based UUID, version 5
}

TEST_F(DllInfoTest, LateBoundLeavesTheProgIdAlone) {
  ObjectPtr info = automation::CreateObject("mervox170100.dllInfo");
  std::vector<Variant> args = {Variant("Acme.Widget")};
  EXPECT_EQ(automation::Invoke(info, "VersionInfo", automation::InvokeKind::kMethod, args),
            Variant("5.6.7.8"));
  EXPECT_EQ(args[0], Variant("Acme.Widget"));
  const automation::ClassInfo* cls = automation::FindClass("dllInfo");
  ASSERT_EQ(cls->members.size(), 2u);
  EXPECT_EQ(cls->members[0].name, "VersionInfo");
  EXPECT_EQ(cls->members[1].name, "DllPath");
}

// A FIFO blocks an open for reading until a writer comes: the calls run in a
// child, so a regression fails instead of hanging the suite.
TEST_F(DllInfoTest, AFifoAsServerFileOrRegistryFileAnswersAtOnce) {
  ASSERT_EQ(mkfifo(dir_.File("pipe.dll").c_str(), 0600), 0);
  std::ofstream(dir_.File("classes.ini"), std::ios::app)
      << "[Acme.Pipe\\CLSID]\n@={00000000-0000-0000-0000-000000000007}\n"
      << "[CLSID\\{00000000-0000-0000-0000-000000000007}\\InprocServer32]\n@="
      << dir_.File("pipe.dll") << "\n";
  std::optional<std::string> said = testing::RunInChild(
      [&] { return Path("Acme.Pipe") + " version '" + Version("Acme.Pipe") + "'"; });
  ASSERT_TRUE(said) << "reading the version blocked";
  EXPECT_EQ(*said, dir_.File("pipe.dll") + " version ''");

  // As the registry file: nothing of it is known, the library's own classes
  // are, and the log says why.
  ASSERT_EQ(mkfifo(dir_.File("classes.fifo").c_str(), 0600), 0);
  LibrarySettings s;
  s.registry_file = dir_.File("classes.fifo");
  settings_.Set(s);
  said = testing::RunInChild([&] {
    auto log = std::make_shared<MemoryLogSink>();
    CurrentEnv().SetLog(log);
    std::string answer = "'" + Path("Acme.Widget") + "' " + Version("mervox170100.cMD5");
    for (const MemoryLogSink::Entry& e : log->Entries()) answer += " | " + e.title + ": " + e.text;
    return answer;
  });
  ASSERT_TRUE(said) << "reading the registry file blocked";
  const std::string logged = " | mervox registry file: The registry file \"" +
                             dir_.File("classes.fifo") +
                             "\" cannot be read: it is not a regular file; only the library's own "
                             "classes are known";
  EXPECT_EQ(*said, "'' " MERVOX_EXPECTED_VERSION + logged + logged);
}

}  // namespace
}  // namespace mervox
