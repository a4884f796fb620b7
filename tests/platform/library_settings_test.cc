// The library settings file: defaults, the keys it may set, the environment
// variable naming it, and the errors of a bad file.
#include "mervox/library_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <fstream>
#include <string>

#include "support/automation_error.h"
#include "support/child_run.h"
#include "support/host_process.h"
#include "support/settings_scope.h"

namespace mervox {
namespace {

// Checks how library settings are read from an INI file, using files kept in the fixture's
// temporary directory. Most tests write a text, hand its path to ReadSettingsFile, and compare the
// returned struct or the error raised. The last test works on state shared by the whole process,
// the environment variable and the settings behind CurrentSettings, so it restores the variable
// and drops the loaded settings before it ends.
class LibrarySettingsTest : public ::testing::Test {
 protected:
  // Each call replaces the same mervox.ini, so a test holds just its latest text. Binary mode
  // keeps \n and \r\n as given, and the temporary stream closes at the end of its statement, so
  // the text is on file before the path is returned.
  std::string Write(const std::string& text) {
    const std::string path = dir_.File("mervox.ini");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  host_test::TempDir dir_;
};

TEST_F(LibrarySettingsTest, DefaultsWhenTheFileOrAKeyIsMissing) {
  const LibrarySettings missing = ReadSettingsFile(dir_.File("absent.ini"));
  EXPECT_EQ(missing.cipher_key, "KettleHarbours");
  EXPECT_EQ(missing.profile_directory, "/var/lib/mervox/profiles");
  EXPECT_EQ(missing.registry_file, "/etc/mervox/classes.ini");
  EXPECT_EQ(missing.busy_timeout_ms, 5000);
  EXPECT_EQ(missing.codes.slices, (std::array<int32_t, 4>{5, 3, 9, 7}));

  // A known key under a foreign section must leave the default in place.
  const LibrarySettings other_section =
      ReadSettingsFile(Write("[elsewhere]\r\nCipherKey=Nope\r\n"));
  EXPECT_EQ(other_section.cipher_key, "KettleHarbours");
}

TEST_F(LibrarySettingsTest, ReadsEveryKey) {
  // The section and first key differ in case from the other tests' spelling and must still match.
  // Quotes keep the outer spaces of a value, while spaces around the items of a list are dropped.
  const LibrarySettings s = ReadSettingsFile(
      Write("; site settings\n[Mervox]\ncipherkey=\" Two Words \"\nProfileDirectory=/srv/ini\n"
            "RegistryFile=/srv/classes.ini\nCodesMultiplier=41\nCodesWeekLess=-3\n"
            "CodesSlices=3, 4,5 ,6\nCodesOffset=40\nCodesLimit=120\nCodesWrap=80\n"
            "BusyTimeout=250\n"));
  EXPECT_EQ(s.cipher_key, " Two Words ");
  EXPECT_EQ(s.profile_directory, "/srv/ini");
  EXPECT_EQ(s.registry_file, "/srv/classes.ini");
  EXPECT_EQ(s.codes.multiplier, 41);
  EXPECT_EQ(s.codes.week_less, -3);
  EXPECT_EQ(s.codes.slices, (std::array<int32_t, 4>{3, 4, 5, 6}));
  EXPECT_EQ(s.codes.offset, 40);
  EXPECT_EQ(s.codes.limit, 120);
  EXPECT_EQ(s.codes.wrap, 80);
  EXPECT_EQ(s.busy_timeout_ms, 250);
}

TEST_F(LibrarySettingsTest, BadValuesNameTheFileAndKey) {
  // Each row pairs a line with the key that the error text must name. Slices need exactly four
  // items, and a zero item is refused as well.
  const char* kBad[][2] = {
      {"CodesMultiplier=many", "CodesMultiplier"},
      {"CodesLimit=1.5", "CodesLimit"},
      {"CodesWrap=99999999999", "CodesWrap"},
      {"CodesSlices=1,2,3", "CodesSlices"},
      {"CodesSlices=1,2,3,4,5", "CodesSlices"},
      {"CodesSlices=0,2,3,4", "CodesSlices"},
      {"BusyTimeout=0", "BusyTimeout"},
      {"BusyTimeout=3600001", "BusyTimeout"},
      {"BusyTimeout=5s", "BusyTimeout"},
  };
  for (const auto& bad : kBad) {
    const std::string path = Write(std::string("[mervox]\n") + bad[0] + "\n");
    std::string description;
    EXPECT_EQ(testing::AutomationErrorNumber([&] { ReadSettingsFile(path); }, &description), 5)
        << bad[0];
    EXPECT_NE(description.find(path), std::string::npos) << description;
    EXPECT_NE(description.find(bad[1]), std::string::npos) << description;
  }
  // A folder cannot be read as a file.
  EXPECT_AUTOMATION_ERROR(ReadSettingsFile(dir_.File("")), 5);
}

// A FIFO blocks an open for reading until a writer comes: the read runs in a
// child, so a regression fails instead of hanging the suite.
TEST_F(LibrarySettingsTest, AFifoOrAFolderFailsAtOnceSayingWhy) {
  const std::string fifo = dir_.File("mervox.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, dir_.File("")}) {
    std::optional<std::string> said = testing::RunInChild([&] {
      ReadSettingsFile(path);
      return std::string("read");
    });
    // An empty result means the child gave no answer. ASSERT leaves the test here, because the
    // next check dereferences the optional.
    ASSERT_TRUE(said) << path << ": the read blocked";
    EXPECT_EQ(*said,
              "raised 5: Settings file " + path + ": cannot be read: it is not a regular file");
  }
}

TEST_F(LibrarySettingsTest, TheEnvironmentNamesTheFileReadOnFirstUse) {
  const std::string path = Write("[mervox]\nCipherKey=FromTheFile\n");
  const char* before = getenv(kSettingsPathVariable);
  // Copied because the setenv below may invalidate the storage getenv returned; afterwards the
  // pointer is tested for null and not read.
  const std::string saved = before ? before : "";
  setenv(kSettingsPathVariable, path.c_str(), 1);
  EXPECT_EQ(SettingsFilePath(), path);
  // Null drops any settings held so far, so the next CurrentSettings call reads the file the
  // variable now names.
  SetLibrarySettings(nullptr);
  EXPECT_EQ(CurrentSettings()->cipher_key, "FromTheFile");
  {
    testing::SettingsScope scope;  // given settings win over the file
    EXPECT_EQ(CurrentSettings()->cipher_key, "KettleHarbours");
  }
  // With the scope closed, the file's value is back.
  EXPECT_EQ(CurrentSettings()->cipher_key, "FromTheFile");
  // A variable that is set but empty counts as unset, giving the default path.
  setenv(kSettingsPathVariable, "", 1);
  EXPECT_EQ(SettingsFilePath(), kDefaultSettingsPath);
  if (before) {
    setenv(kSettingsPathVariable, saved.c_str(), 1);
  } else {
    unsetenv(kSettingsPathVariable);
  }
  // Comes after the variable is restored, so that a later load does not pick up this test's
  // temporary file.
  SetLibrarySettings(nullptr);
}

}  // namespace
}  // namespace mervox
