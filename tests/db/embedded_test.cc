// Creating embedded databases from the built-in schema.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "mervox/db/connection.h"
#include "support/automation_error.h"
#include "support/db_fixture.h"

namespace mervox::db {
namespace {

namespace fs = std::filesystem;
using mervox::testing::TempDatabase;

// Counts the direct entries of the folder, subfolders as one each. The tests use it to notice
// temporary or journal files that a creation left behind.
size_t FilesIn(const std::string& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(EmbeddedDatabase, RefusesAnExistingFileAndLeavesItAlone) {
  TempDatabase scratch;
  std::string path = scratch.dir() + "/existing.db";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // creation is tried.
  std::ofstream(path) << "keep me";
  EXPECT_THROW(CreateEmbeddedDatabase(path), DbError);
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "keep me");
  EXPECT_THROW(CreateEmbeddedDatabase(scratch.path()), DbError);  // a database too
  EXPECT_THROW(CreateEmbeddedDatabase(scratch.dir()), DbError);   // and a folder
  EXPECT_EQ(FilesIn(scratch.dir()), 2u);  // test.db and existing.db, no temporary left
}

TEST(EmbeddedDatabase, CreatesWithOrWithoutDemoData) {
  TempDatabase scratch;
  std::string plain = scratch.dir() + "/plain.db";
  std::string demo = scratch.dir() + "/demo.db";
  CreateEmbeddedDatabase(plain, /*with_demo_data=*/false);
  CreateEmbeddedDatabase(demo);
  // The scratch database plus the two new ones; a higher count would mean that a helper file
  // stayed behind.
  EXPECT_EQ(FilesIn(scratch.dir()), 3u);

  Connection c;
  c.Open(EmbeddedConnectionString(plain));
  // Without demo data the tables exist but hold no individuals, while mervox_procedure is filled
  // in either case.
  EXPECT_EQ(c.Execute("SELECT count(*) FROM individual").Field(0), Variant(int32_t{0}));
  EXPECT_TRUE(c.Execute("SELECT count(*) FROM mervox_procedure").Field(0).AsLong() > 0);
  // Opening again moves the same Connection from the plain database to the demo one.
  c.Open(EmbeddedConnectionString(demo));
  EXPECT_EQ(c.Execute("SELECT lookup_full_desc FROM lookup l, lookup_type t WHERE "
                      "l.lookup_type_ref = t.lookup_type_ref AND t.lookup_type_code = 'CTRY' "
                      "AND l.lookup_code = 'UK'")
                .Field(0),
            Variant("United Kingdom"));
}

TEST(EmbeddedDatabase, MissingFolderCreatesNothing) {
  TempDatabase scratch;
  std::string path = scratch.dir() + "/no/such/folder/x.db";
  // The parent folders are not made on the way: creation fails and leaves nothing at the path.
  EXPECT_THROW(CreateEmbeddedDatabase(path), DbError);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_THROW(CreateEmbeddedDatabase(""), DbError);
}

// The description of the DbError that f raises ("" for none), with f run in a
// child process without root's rights (root writes anywhere).
std::string ErrorAsAnUnprivilegedUser(const std::function<void()>& f) {
  int out[2];
  // This text matches none of the descriptions the callers expect, so a failed setup fails the
  // test and is not taken for the "" of a run without an error.
  if (pipe(out) != 0) return "pipe failed";
  // The rights are given up in a child because a process that has left root cannot return, and the
  // tests that follow would run without them.
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    std::string description;
    // The order is fixed: groups first, then the group id, the user id last, because after setuid
    // the process may no longer change its groups. A test run that is not root skips all three and
    // keeps its own user.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      description = "cannot leave root";
    } else {
      try {
        f();
      } catch (const DbError& e) {
        description = e.description();
      }
    }
    ssize_t ignored = write(out[1], description.data(), description.size());
    (void)ignored;
    // Leaves at once, without exit handlers or a flush of the output buffers copied from the
    // parent, which would print buffered test output twice. It also keeps the child from going on
    // with the rest of the tests.
    _exit(0);
  }
  // The parent must close its copy of the writing end. While it is open, read never reports the
  // end of the data and the loop below would hang.
  close(out[1]);
  std::string description;
  char buffer[512];
  // A read may return only part of the text, so the pieces are joined until read gives 0 at the
  // end or a negative value on an error.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) description.append(buffer, n);
  close(out[0]);
  // Collects the child after the pipe is drained, so that no zombie process remains.
  waitpid(pid, nullptr, 0);
  return description;
}

// Opening and writing fail with the real cause: the folder, the file's rights,
// or a file that is no database at all.
TEST(EmbeddedDatabase, ErrorsNameTheRealCause) {
  TempDatabase scratch;
  const std::string cs = EmbeddedConnectionString(scratch.path());
  // Each lambda opens its own Connection when it is called, which is inside the child. SQLite
  // connections must not be carried across a fork.
  auto read = [&] {
    Connection c;
    c.Open(cs);
    c.Execute("SELECT count(*) FROM location");
  };
  auto write = [&] {
    Connection c;
    c.Open(cs);
    c.Execute("DELETE FROM location");
  };

  // Read and search rights for everyone, write for no one. The file itself gets all rights below,
  // so the folder is the only obstacle, and even a plain SELECT must report it.
  const fs::perms read_only_folder = fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(scratch.dir(), read_only_folder);
  fs::permissions(scratch.path(), fs::perms::all);
  const std::string folder = "The folder of the embedded database cannot be written to";
  // rfind from position 0 gives 0 only when the description begins with this text; what follows it
  // is left open.
  EXPECT_EQ(ErrorAsAnUnprivilegedUser(read).rfind(folder, 0), 0u);

  // Gives the folder its rights back, so that in the next check only the file's own rights stand
  // in the way. The junk file further down needs a writable folder too.
  fs::permissions(scratch.dir(), fs::perms::all);
  fs::permissions(scratch.path(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(ErrorAsAnUnprivilegedUser(write),
            "The embedded database is read-only (attempt to write a readonly database).");

  const std::string junk = scratch.dir() + "/junk.db";
  // 4096 bytes of x: enough content to be read as a file, but without the header that SQLite
  // expects at the start.
  std::ofstream(junk) << std::string(4096, 'x');
  Connection c;
  std::string description;
  // Needs no child process, because the failure comes from the content and not from rights. The
  // error number marks a failure to open, not a failed statement.
  EXPECT_EQ(
      testing::AutomationErrorNumber([&] { c.Open(EmbeddedConnectionString(junk)); }, &description),
      kDbErrOpen);
  EXPECT_EQ(description, "The file is not an embedded database (file is not a database).");
}

}  // namespace
}  // namespace mervox::db
