// InIPrefs over files in a folder of the test's own: the save, get and delete
// round trip, the file as it lands on disk, the 2047-character cut, the refused
// names, and files that are links, read-only, long-named or not files at all.
#include "mervox/ini_prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mervox/automation/registry.h"
#include "platform/profile.h"
#include "support/automation_error.h"
#include "support/child_run.h"
#include "support/host_process.h"
#include "support/interface_order.h"
#include "support/settings_scope.h"

namespace mervox {
namespace {

class IniPrefsTest : public ::testing::Test {
 protected:
  IniPrefsTest() {
    LibrarySettings s;
    s.profile_directory = dir_.File("");
    settings_.Set(s);
  }
  void Save(std::string section, std::string key, std::string value, std::string file = "t.ini") {
    prefs_.ProfileSaveItem(section, key, value, file);
  }
  std::string Get(std::string section, std::string key, std::string fallback = "<default>",
                  std::string file = "t.ini") {
    return prefs_.ProfileGetItem(section, key, fallback, file);
  }
  void DeleteItem(std::string section, std::string key, std::string file = "t.ini") {
    prefs_.ProfileDeleteItem(section, key, file);
  }
  void DeleteSection(std::string section, std::string file = "t.ini") {
    prefs_.ProfileDeleteSection(section, file);
  }
  std::string Disk(const std::string& name = "t.ini") {
    return host_test::ReadAll(dir_.File(name));
  }

  host_test::TempDir dir_;
  testing::SettingsScope settings_;
  InIPrefs prefs_;
};

TEST_F(IniPrefsTest, SaveGetDeleteRoundTrip) {
  Save("Site", "Name", "Kettle Harbours");
  Save("Site", "Theme", "blue");
  Save("Other", "Name", "kept");
  EXPECT_EQ(Get("Site", "Name"), "Kettle Harbours");
  EXPECT_EQ(Get("SITE", "name"), "Kettle Harbours");
  Save("site", "THEME", "green");
  EXPECT_EQ(Get("Site", "Theme"), "green");
  EXPECT_EQ(Disk(),
            "[Site]\r\nName=Kettle Harbours\r\nTHEME=green\r\n\r\n[Other]\r\nName=kept\r\n");

  DeleteItem("Site", "name");
  EXPECT_EQ(Get("Site", "Name"), "<default>");
  EXPECT_EQ(Get("Site", "Theme"), "green");
  DeleteSection("SITE");
  EXPECT_EQ(Get("Site", "Theme"), "<default>");
  EXPECT_EQ(Get("Other", "Name"), "kept");
  EXPECT_EQ(Disk(), "[Other]\r\nName=kept\r\n");

  Save("Site", "Empty", "");
  EXPECT_EQ(Get("Site", "Empty"), "");
  EXPECT_EQ(Get("Site", "Missing", ""), "");
}

TEST_F(IniPrefsTest, MissingFilesAndWhereFilesLie) {
  EXPECT_EQ(Get("S", "k", "fallback", "absent.ini"), "fallback");
  DeleteItem("S", "k", "absent.ini");
  DeleteSection("S", "absent.ini");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("absent.ini")));

  // A name with a "/" is a path of its own; without one it lies in the profile folder.
  std::filesystem::create_directory(dir_.File("sub"));
  Save("S", "k", "v", dir_.File("sub/own.ini"));
  EXPECT_EQ(Disk("sub/own.ini"), "[S]\r\nk=v\r\n");
  EXPECT_EQ(Get("S", "k", "", dir_.File("sub/own.ini")), "v");
  EXPECT_EQ(platform::ProfilePath("x.ini"), dir_.File("x.ini"));

  // A file that cannot be written fails instead of passing for saved.
  EXPECT_AUTOMATION_ERROR(Save("S", "k", "v", dir_.File("no/such/folder.ini")), 75);
}

TEST_F(IniPrefsTest, AHandWrittenFileKeepsItsOtherLines) {
  std::ofstream(dir_.File("t.ini"), std::ios::binary)
      << "; written by hand\n[Site]\n  Colour = \"dark red\"  \n; last\n\n[Next]\nx=1\n";
  EXPECT_EQ(Get("site", "colour"), "dark red");
  Save("Site", "Colour", "white");
  Save("Site", "Size", "10");
  EXPECT_EQ(Disk(),
            "; written by hand\r\n[Site]\r\nColour=white\r\n; last\r\nSize=10\r\n\r\n"
            "[Next]\r\nx=1\r\n");
}

TEST_F(IniPrefsTest, LongValuesAreCutTo2047) {
  Save("S", "long", std::string(3000, 'v'));
  EXPECT_EQ(Disk().size(), std::string("[S]\r\nlong=\r\n").size() + 3000);
  EXPECT_EQ(Get("S", "long"), std::string(2047, 'v'));
  EXPECT_EQ(Get("S", "missing", std::string(3000, 'd')), std::string(2047, 'd'));
  EXPECT_EQ(platform::GetProfileString("S", "long", "", 0, "t.ini"), "");
  EXPECT_EQ(platform::GetProfileString("S", "long", "", 4, "t.ini"), "vvv");
}

TEST_F(IniPrefsTest, Windows1252OnDiskAndTheCallersTextsUntouched) {
  std::string section = "Caf\xC3\xA9", key = "Price",
              value =
                  "\xE2\x82\xAC"
                  "5 \xCE\xB1",
              file = "t.ini";
  prefs_.ProfileSaveItem(section, key, value, file);
  EXPECT_EQ(value,
            "\xE2\x82\xAC"
            "5 \xCE\xB1");  // as given, although the file holds "?"
  EXPECT_EQ(section, "Caf\xC3\xA9");
  EXPECT_EQ(Disk(),
            "[Caf\xE9]\r\nPrice=\x80"
            "5 ?\r\n");
  EXPECT_EQ(Get("CAF\xC3\x89", "price"),
            "\xE2\x82\xAC"
            "5 ?");

  // A trailing NUL in the file is dropped from the value, and only then.
  std::ofstream(dir_.File("nul.ini"), std::ios::binary) << std::string("[S]\r\nk=ab\0\r\n", 12);
  EXPECT_EQ(Get("S", "k", "", "nul.ini"), "ab");
}

// Names cross to the file in the code page, so a name with a character the code
// page lacks ("\xC5\x82", l with stroke) is looked up as the "?" form the file holds:
// a second save replaces the value instead of adding another section.
TEST_F(IniPrefsTest, NamesTheCodePageLacksFindTheirLine) {
  const std::string section = "Caf\xC5\x82", key = "Pri\xC5\x82";
  Save(section, key, "1");
  Save(section, key, "2");
  EXPECT_EQ(Disk(), "[Caf?]\r\nPri?=2\r\n");
  EXPECT_EQ(Get(section, key), "2");
  EXPECT_EQ(Get("caf?", "PRI?"), "2");
  DeleteItem(section, key);
  EXPECT_EQ(Disk(), "[Caf?]\r\n");
  Save(section, key, "3");
  DeleteSection(section);
  EXPECT_EQ(Disk(), "");
}

TEST_F(IniPrefsTest, RefusedTexts) {
  Save("S", "k", "before");
  const std::string before = Disk();
  const std::string nul(1, '\0');
  struct Case {
    std::string section, key, value, file;
  };
  const Case kCases[] = {
      {"S\r\n[Admin]", "k", "v", "t.ini"},
      {"S", "k\nx", "v", "t.ini"},
      {"S", "k", "v\r\nother=1", "t.ini"},
      {"S", "k", "v" + nul + "x", "t.ini"},
      {"S", "k", "v", "t.ini" + nul + ".bak"},
      {"S]x", "k", "v", "t.ini"},
      {"S", "a=b", "v", "t.ini"},
      {"S", " [x", "v", "t.ini"},
      {"S", ";k", "v", "t.ini"},
  };
  for (const Case& c : kCases) {
    EXPECT_AUTOMATION_ERROR(Save(c.section, c.key, c.value, c.file), 5) << c.section << c.key;
  }
  EXPECT_AUTOMATION_ERROR(Get("S\n", "k"), 5);
  EXPECT_AUTOMATION_ERROR(DeleteItem("S", "k\r"), 5);
  EXPECT_AUTOMATION_ERROR(DeleteSection("S" + nul), 5);
  EXPECT_EQ(Disk(), before);
}

TEST_F(IniPrefsTest, LateBoundInInterfaceOrder) {
  const automation::ClassInfo* info = automation::FindClass("InIPrefs");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(testing::MemberNames(*info),
            (std::vector<std::string>{"ProfileSaveItem", "ProfileGetItem", "ProfileDeleteItem",
                                      "ProfileDeleteSection"}));
  ObjectPtr prefs = automation::CreateObject("mervox170100.InIPrefs");
  std::vector<Variant> save = {Variant("S"), Variant("n"), Variant(int32_t{42}), Variant("t.ini")};
  automation::Invoke(prefs, "ProfileSaveItem", automation::InvokeKind::kMethod, save);
  EXPECT_EQ(save[2], Variant("42"));
  std::vector<Variant> get = {Variant("s"), Variant("N"), Variant(""), Variant("t.ini")};
  EXPECT_EQ(automation::Invoke(prefs, "ProfileGetItem", automation::InvokeKind::kMethod, get),
            Variant("42"));
}

TEST_F(IniPrefsTest, ALinkedFileIsWrittenWhereTheLinkPointsAndStaysALink) {
  std::filesystem::create_directory(dir_.File("shared"));
  std::ofstream(dir_.File("shared/site.ini"), std::ios::binary) << "[Site]\r\nName=old\r\n";
  std::filesystem::create_symlink("shared/site.ini", dir_.File("t.ini"));
  Save("Site", "Name", "new");
  Save("Site", "Theme", "blue");
  DeleteItem("Site", "Theme");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("t.ini")));
  EXPECT_EQ(Disk("shared/site.ini"), "[Site]\r\nName=new\r\n");
  EXPECT_EQ(Get("site", "name"), "new");
  // The writers of the file share the lock beside the file itself, whichever
  // name they write through.
  EXPECT_TRUE(std::filesystem::exists(dir_.File("shared/site.ini.lock")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("t.ini.lock")));
}

TEST_F(IniPrefsTest, AReadOnlyFileIsRefusedAndKept) {
  Save("S", "k", "before");
  ASSERT_EQ(chmod(dir_.File("t.ini").c_str(), 0444), 0);
  std::string description;
  EXPECT_EQ(testing::AutomationErrorNumber([&] { Save("S", "k", "after"); }, &description), 75);
  EXPECT_NE(description.find("t.ini\": the file is read-only"), std::string::npos) << description;
  EXPECT_AUTOMATION_ERROR(DeleteSection("S"), 75);
  EXPECT_EQ(Disk(), "[S]\r\nk=before\r\n");
  EXPECT_EQ(Get("S", "k"), "before");
}

TEST_F(IniPrefsTest, ANameAtTheSystemsLimitWorks) {
  const std::string name(250, 'p');
  Save("S", "k", "v", name);
  Save("S", "k2", "v2", name);
  EXPECT_EQ(Get("S", "k2", "", name), "v2");
  EXPECT_EQ(Disk(name), "[S]\r\nk=v\r\nk2=v2\r\n");
}

// A FIFO blocks an open for reading until a writer comes: each call runs in a
// child, so a regression fails instead of hanging the suite.
TEST_F(IniPrefsTest, AFifoOrAFolderFailsAtOnce) {
  ASSERT_EQ(mkfifo(dir_.File("fifo.ini").c_str(), 0600), 0);
  std::filesystem::create_directory(dir_.File("folder.ini"));
  for (const char* file : {"fifo.ini", "folder.ini"}) {
    const std::string said = "raised 75: Path/File access error: cannot read \"" + dir_.File(file) +
                             "\": it is not a regular file";
    const std::function<std::string()> kCalls[] = {
        [&] { return Get("S", "k", "d", file); },
        [&] {
          Save("S", "k", "v", file);
          return std::string("saved");
        },
        [&] {
          DeleteItem("S", "k", file);
          return std::string("deleted");
        },
        [&] {
          DeleteSection("S", file);
          return std::string("deleted");
        },
    };
    for (const auto& call : kCalls) {
      std::optional<std::string> answer = testing::RunInChild(call);
      ASSERT_TRUE(answer) << file << ": the call blocked";
      EXPECT_EQ(*answer, said);
    }
  }
}

}  // namespace
}  // namespace mervox
