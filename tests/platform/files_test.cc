// Whole-file reads and the atomic replacement of the library's small files.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/host_process.h"
#include "support/automation_error.h"

namespace mervox::platform {
namespace {

size_t EntriesIn(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(FilesTest, ReadStatuses) {
  host_test::TempDir dir;
  std::string out = "stale";
  EXPECT_EQ(ReadWholeFile(dir.File("absent"), out), ReadStatus::kMissing);
  EXPECT_EQ(ReadWholeFile(dir.File("absent/below"), out), ReadStatus::kMissing);
  EXPECT_EQ(ReadWholeFile(dir.File(""), out), ReadStatus::kFailed);
  EXPECT_EQ(out, "");
  std::string big(200000, 'x');
  big[123456] = '\0';
  std::ofstream(dir.File("big"), std::ios::binary) << big;
  EXPECT_EQ(ReadWholeFile(dir.File("big"), out), ReadStatus::kRead);
  EXPECT_EQ(out, big);
}

TEST(FilesTest, ReplaceKeepsModeAndLeavesNothingBehind) {
  host_test::TempDir dir;
  const std::string path = dir.File("prefs.ini");
  ReplaceFile(path, "new\r\n");
  std::string out;
  ASSERT_EQ(ReadWholeFile(path, out), ReadStatus::kRead);
  EXPECT_EQ(out, "new\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ReplaceFile(path, "second");
  ReadWholeFile(path, out);
  EXPECT_EQ(out, "second");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(dir.File("")), 1u);
}

TEST(FilesTest, ReplaceFailsWith75AndKeepsTheOldFile) {
  host_test::TempDir dir;
  EXPECT_AUTOMATION_ERROR(ReplaceFile(dir.File("missing/prefs.ini"), "x"), 75);
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_AUTOMATION_ERROR(ReplaceFile(dir.File("folder"), "x"), 75);
  const std::string path = dir.File("locked/prefs.ini");
  std::filesystem::create_directory(dir.File("locked"));
  std::ofstream(path) << "old";
  ASSERT_EQ(chmod(dir.File("locked").c_str(), 0500), 0);
  if (access(dir.File("locked").c_str(), W_OK) != 0) {  // root may write anyway
    EXPECT_AUTOMATION_ERROR(ReplaceFile(path, "x"), 75);
    std::string out;
    ReadWholeFile(path, out);
    EXPECT_EQ(out, "old");
  }
  chmod(dir.File("locked").c_str(), 0700);
}

}  // namespace
}  // namespace mervox::platform
