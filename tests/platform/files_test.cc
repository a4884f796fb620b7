// Whole-file reads and the atomic replacement of the library's small files:
// regular files only and never a blocking open, saves through symbolic links,
// read-only targets, names at the system's limit, the cause of every failure,
// and the update lock.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/automation_error.h"
#include "support/child_run.h"
#include "support/host_process.h"

namespace mervox::platform {
namespace {

// Counts the direct entries of a folder, hidden ones included, so a temporary or lock file left
// behind by a save shows up as one too many.
size_t EntriesIn(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(FilesTest, ReadStatuses) {
  host_test::TempDir dir;
  // The old content must be gone after the failed reads, so a caller who ignores the status does
  // not take stale text for the file's.
  std::string out = "stale";
  EXPECT_EQ(ReadWholeFile(dir.File("absent"), out), ReadStatus::kMissing);
  EXPECT_EQ(ReadWholeFile(dir.File("absent/below"), out), ReadStatus::kMissing);
  EXPECT_EQ(ReadWholeFile(dir.File(""), out), ReadStatus::kNotAFile);
  EXPECT_EQ(out, "");
  std::string big(200000, 'x');
  // A zero byte in the middle shows that the read goes by length and does not stop at a
  // terminator.
  big[123456] = '\0';
  std::ofstream(dir.File("big"), std::ios::binary) << big;
  EXPECT_EQ(ReadWholeFile(dir.File("big"), out), ReadStatus::kRead);
  EXPECT_EQ(out, big);
}

TEST(FilesTest, ReplaceKeepsModeAndLeavesNothingBehind) {
  host_test::TempDir dir;
  const std::string path = dir.File("prefs.ini");
  // Nothing exists under this name yet: the first call creates the file, the later one replaces
  // it.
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
  // The mask drops the file type and keeps the permission bits. A replacement is a new file, so
  // the old mode has to be carried over to it.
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
  // Mode 0500 allows listing and entering the folder but not adding or renaming entries. The file
  // itself stays writable, so the refusal comes from the folder.
  ASSERT_EQ(chmod(dir.File("locked").c_str(), 0500), 0);
  if (access(dir.File("locked").c_str(), W_OK) != 0) {  // root may write anyway
    EXPECT_AUTOMATION_ERROR(ReplaceFile(path, "x"), 75);
    std::string out;
    ReadWholeFile(path, out);
    EXPECT_EQ(out, "old");
  }
  // Write permission comes back so that the folder's content can be deleted again.
  chmod(dir.File("locked").c_str(), 0700);
}

TEST(FilesTest, NonRegularFilesAreRefusedWithoutBlocking) {
  host_test::TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null"), dir.File("")}) {
    // Opening a FIFO for reading waits for a writer: a child keeps a regression
    // from hanging the suite.
    std::optional<std::string> said = testing::RunInChild([&] {
      // The child only gathers text and the parent compares it: an expectation that fails inside a
      // child process would not count in this test's result.
      std::string out = "stale", cause, answer;
      if (ReadWholeFile(path, out, &cause) == ReadStatus::kNotAFile && out.empty()) {
        answer += "read refused (" + cause + ");";
      }
      if (!MappedFile(path).ok()) answer += " not mapped;";
      int error = 0;
      if (OpenRegularFile(path, &error) < 0 && error == kNotRegularFile) answer += " not opened";
      return answer;
    });
    // An empty optional means the child brought back no answer.
    ASSERT_TRUE(said) << path << ": the read blocked";
    EXPECT_EQ(*said, "read refused (it is not a regular file); not mapped; not opened") << path;
  }
}

TEST(FilesTest, ASaveThroughSymbolicLinksWritesTheFileTheyNameAndKeepsThem) {
  host_test::TempDir dir;
  std::filesystem::create_directory(dir.File("real"));
  std::ofstream(dir.File("real/prefs.ini")) << "old";
  ASSERT_EQ(chmod(dir.File("real/prefs.ini").c_str(), 0640), 0);
  // A relative link counts from the folder that holds the link, not from the process's working
  // directory. The chain below takes two steps: chain.ini to relative.ini to real/prefs.ini.
  std::filesystem::create_symlink("real/prefs.ini", dir.File("relative.ini"));
  std::filesystem::create_symlink(dir.File("relative.ini"), dir.File("chain.ini"));
  // The folder exists but the file does not, so a save through this link has to create
  // real/new.ini.
  std::filesystem::create_symlink("real/new.ini", dir.File("dangling.ini"));

  EXPECT_EQ(SaveTarget(dir.File("chain.ini")), dir.File("real/prefs.ini"));
  ReplaceFile(dir.File("chain.ini"), "through two links");
  ReplaceFile(dir.File("dangling.ini"), "made where the link points");
  // is_symlink looks at the link itself. Renaming a new file onto the link's own name would have
  // turned it into a regular file and left the real one old.
  for (const char* link : {"relative.ini", "chain.ini", "dangling.ini"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link))) << link;
  }
  EXPECT_EQ(host_test::ReadAll(dir.File("real/prefs.ini")), "through two links");
  EXPECT_EQ(host_test::ReadAll(dir.File("real/new.ini")), "made where the link points");
  struct stat st {};
  ASSERT_EQ(stat(dir.File("real/prefs.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The folder "real" and three links make four; "real" holds prefs.ini and new.ini. A temporary
  // file left in either place would change a count.
  EXPECT_EQ(EntriesIn(dir.File("")), 4u);
  EXPECT_EQ(EntriesIn(dir.File("real")), 2u);

  // Each link names the other, so following them never reaches a file. The save must give up with
  // a cause instead of going round.
  std::filesystem::create_symlink("loop-b", dir.File("loop-a"));
  std::filesystem::create_symlink("loop-a", dir.File("loop-b"));
  std::string description;
  EXPECT_EQ(
      testing::AutomationErrorNumber([&] { ReplaceFile(dir.File("loop-a"), "x"); }, &description),
      75);
  EXPECT_NE(description.find("its symbolic links form a loop"), std::string::npos) << description;
}

// The rename needs only the folder's permission; the file's own decides, as it
// would for a write into the file, for root too.
TEST(FilesTest, AReadOnlyTargetIsRefusedAndStaysAsItWas) {
  host_test::TempDir dir;
  const std::string path = dir.File("locked.ini");
  std::ofstream(path) << "old";
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  std::filesystem::create_symlink("locked.ini", dir.File("link.ini"));
  // The message quotes the name the caller gave: for link.ini it names the link, not the file
  // behind it.
  for (const std::string& name : {path, dir.File("link.ini")}) {
    std::string description;
    EXPECT_EQ(testing::AutomationErrorNumber([&] { ReplaceFile(name, "new"); }, &description), 75);
    EXPECT_EQ(description,
              "Path/File access error: cannot save \"" + name + "\": the file is read-only");
  }
  EXPECT_EQ(host_test::ReadAll(path), "old");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(EntriesIn(dir.File("")), 2u);
}

TEST(FilesTest, NamesUpToTheSystemsLimitSave) {
  host_test::TempDir dir;
  // The limit belongs to the file system that holds the folder, so it is asked for there.
  const size_t name_max = static_cast<size_t>(pathconf(dir.File("").c_str(), _PC_NAME_MAX));
  ASSERT_GE(name_max, 250u);
  // The longest names, in bytes of one and of two (e-acute) per character.
  std::string two_byte;
  while (two_byte.size() + 2 <= name_max) two_byte += "\xC3\xA9";
  // With a limit of 255, two_byte stops at 127 characters, which are 254 bytes. Names this long
  // leave little or no room for a suffix: 250 bytes and six more are already over, so a save
  // cannot simply lengthen the name for its temporary file.
  for (const std::string& name : {std::string(250, 'n'), std::string(name_max, 'm'), two_byte}) {
    const std::string path = dir.File(name);
    ReplaceFile(path, "first");
    // The first save creates and the second replaces; both must cope with the long name.
    ReplaceFile(path, "second");
    EXPECT_EQ(host_test::ReadAll(path), "second") << name.size();
    EXPECT_EQ(EntriesIn(dir.File("")), 1u) << name.size();
    // Each name starts with an empty folder, which the count of one above and the final count of
    // zero rely on.
    std::filesystem::remove(path);
  }
  std::string description;
  EXPECT_EQ(testing::AutomationErrorNumber(
                [&] { ReplaceFile(dir.File(std::string(name_max + 1, 'x')), "x"); }, &description),
            75);
  EXPECT_NE(description.find(": the name is too long"), std::string::npos) << description;
  EXPECT_EQ(EntriesIn(dir.File("")), 0u);
}

// The hook is a plain function without captures, so the step to fail and its error reach it
// through these globals. Set both before installing it.
SaveStep g_fault_step;
int g_fault_error;
// Gives the errno value for the chosen step and 0, meaning no fault, for the others.
int FailTheStep(SaveStep step) { return step == g_fault_step ? g_fault_error : 0; }

// Full disks, quotas and read-only mounts cannot be made here without root and
// a file system of the test's own: the system calls fail by injection.
TEST(FilesTest, EveryFailedSaveSaysItsCauseAndLeavesTheOldFile) {
  host_test::TempDir dir;
  const std::string path = dir.File("prefs.ini");
  std::ofstream(path) << "old";
  // One cause must read the same at whichever step it strikes, as ENOSPC does at three of them,
  // and EACCES and EPERM share one text. EXDEV shows an error without wording of the library's
  // own: the system's message stands in.
  const struct {
    SaveStep step;
    int error;
    const char* cause;
  } kCases[] = {
      {SaveStep::kCreate, ENOSPC, "there is no space left on the device"},
      {SaveStep::kWrite, ENOSPC, "there is no space left on the device"},
      {SaveStep::kSync, ENOSPC, "there is no space left on the device"},
      {SaveStep::kWrite, EDQUOT, "the disk quota is used up"},
      {SaveStep::kCreate, EACCES, "permission is denied"},
      {SaveStep::kRename, EPERM, "permission is denied"},
      {SaveStep::kCreate, ENAMETOOLONG, "the name is too long"},
      {SaveStep::kCreate, EROFS, "the file system is read-only"},
      {SaveStep::kSync, EIO, "the device reports an input/output error"},
      {SaveStep::kRename, EXDEV, "Invalid cross-device link"},
  };
  for (const auto& c : kCases) {
    g_fault_step = c.step;
    g_fault_error = c.error;
    SetSaveFaultForTesting(&FailTheStep);
    std::string description;
    const int number =
        testing::AutomationErrorNumber([&] { ReplaceFile(path, "new"); }, &description);
    // The hook comes off before the checks, so no later save meets the fault.
    SetSaveFaultForTesting(nullptr);
    EXPECT_EQ(number, 75);
    EXPECT_EQ(description, "Path/File access error: cannot save \"" + path + "\": " + c.cause);
    EXPECT_EQ(host_test::ReadAll(path), "old") << c.cause;
    // This holds for a failing rename too, when the new content has already been written beside
    // the old file: the temporary file must be removed on every failing path.
    EXPECT_EQ(EntriesIn(dir.File("")), 1u) << c.cause;
  }
}

TEST(FilesTest, AReplacedFileKeepsItsOwnerWhereTheProcessMaySetIt) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  host_test::TempDir dir;
  const std::string path = dir.File("site.ini");
  std::ofstream(path) << "old";
  // The two ids differ from each other and from root's 0, so a file left with the saver's ids, or
  // with user and group swapped, would be noticed.
  ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
  ReplaceFile(path, "new");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(host_test::ReadAll(path), "new");
}

TEST(FilesTest, LockFileNamesFitTheLimitAndStayApart) {
  EXPECT_EQ(LockFileName("prefs.ini", 255), "prefs.ini.lock");
  // 252 bytes and the 5 of ".lock" make 257, over the limit of 255, so the name must be shortened.
  // The two names differ only in their last byte, which a plain cut would lose, and two unrelated
  // files would then share a lock.
  std::string a(252, 'a'), b = a;
  b.back() = 'b';
  const std::string lock_a = LockFileName(a, 255), lock_b = LockFileName(b, 255);
  EXPECT_LE(lock_a.size(), 255u);
  EXPECT_NE(lock_a, lock_b);
  // The same name must give the same lock file each time, or two writers of one file would not
  // meet at one lock.
  EXPECT_EQ(lock_a, LockFileName(a, 255));
  EXPECT_EQ(lock_a.substr(lock_a.size() - 5), ".lock");
  // A long name of two-byte characters is cut between characters.
  std::string two_byte;
  // 127 characters of two bytes are 254 bytes, 259 with ".lock".
  for (int i = 0; i < 127; ++i) two_byte += "\xC3\xA9";
  const std::string cut = LockFileName(two_byte, 255);
  EXPECT_LE(cut.size(), 255u);
  // The kept part of the name ends at the '~'. With two bytes per character an even offset means
  // no character was split. A missing '~' fails as well, since npos is odd.
  EXPECT_EQ(cut.find('~') % 2, 0u) << cut;
}

TEST(FilesTest, AnUpdateLockHoldsOffOtherWritersUntilReleased) {
  host_test::TempDir dir;
  const std::string path = dir.File("prefs.ini");
  std::atomic<bool> second_held{false};
  // Declared outside the block because the thread can finish only after the first lock is
  // released; joining it inside would wait forever.
  std::thread second;
  {
    UpdateLock first(path);
    ASSERT_TRUE(first.held());
    ASSERT_TRUE(std::filesystem::exists(dir.File("prefs.ini.lock")));
    std::optional<std::string> other_process = testing::RunInChild([&] {
      // An flock belongs to the open file, so this separate open competes with the holder. LOCK_NB
      // answers at once with EWOULDBLOCK instead of waiting.
      int fd = open(dir.File("prefs.ini.lock").c_str(), O_RDONLY);
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) return std::string("taken");
      return std::string(errno == EWOULDBLOCK ? "busy" : "error");
    });
    EXPECT_EQ(other_process, "busy");
    second = std::thread([&] {
      UpdateLock lock(path);
      second_held = true;
    });
    // Gives the second thread time to reach the lock. If it starts late the flag is still false,
    // so a slow machine cannot make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(second_held);
  }
  second.join();
  EXPECT_TRUE(second_held);
  EXPECT_FALSE(std::filesystem::exists(path));  // the lock writes nothing else

  // A folder that takes no new file holds no lock, and raises nothing: a save
  // there fails with its own cause.
  UpdateLock nowhere(dir.File("missing/prefs.ini"));
  EXPECT_FALSE(nowhere.held());
  // A link put in the lock file's place is not followed.
  std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("other.ini.lock"));
  std::string description;
  EXPECT_EQ(
      testing::AutomationErrorNumber([&] { UpdateLock lock(dir.File("other.ini")); }, &description),
      75);
  EXPECT_NE(description.find("other.ini.lock is a symbolic link"), std::string::npos)
      << description;
  // Opening the lock file for creation through the link would have made this file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere")));
}

}  // namespace
}  // namespace mervox::platform
