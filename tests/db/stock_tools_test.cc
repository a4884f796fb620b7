// The stock sqlite3 shell on a database the library wrote: without our
// extension it refuses whatever needs the text columns' collation ("no such
// collation sequence") instead of checking or rebuilding an index by another
// rule; with the extension loaded it checks and rebuilds by the library's
// rule. A database made before the collation had a name of its own is
// converted by the README's procedure.
#include <gtest/gtest.h>
#include <link.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "db/odbc/session_pool.h"
#include "db/sqlite/session_pool.h"
#include "db/sqlite_dialect/functions.h"
#include "mervox/address.h"
#include "mervox/dedupe.h"
#include "support/site_fixture.h"

namespace mervox::testing {
namespace {

constexpr char kRefused[] = "no such collation sequence: MERVOX_NOCASE";

struct ShellResult {
  int status = -1;     // the shell's exit status
  std::string output;  // what it wrote, errors included
};

// The sanitizer runtime of this build ("" in a build without one), which the
// stock shell needs loaded first to load our extension.
std::string SanitizerRuntime() {
  std::string runtime;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("/libasan.so") == std::string::npos &&
            name.find("/libtsan.so") == std::string::npos) {
          return 0;
        }
        *static_cast<std::string*>(found) = name;
        return 1;
      },
      &runtime);
  return runtime;
}

// The environment that loads the runtime first (and no leak report about the
// shell itself); nothing in a build without a sanitizer.
std::string SanitizerEnvironment() {
  const std::string runtime = SanitizerRuntime();
  return runtime.empty() ? "" : "LD_PRELOAD='" + runtime + "' ASAN_OPTIONS=detect_leaks=0 ";
}

// Runs a command line through sh; the runtime is loaded into the command
// only when asked (ThreadSanitizer's cannot be loaded into sh itself).
ShellResult Run(const std::string& command, bool preload = true) {
  ShellResult result;
  const std::string line = (preload ? SanitizerEnvironment() : "") + command + " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    result.output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Runs script through the stock shell on the file at path, after loading our
// extension when asked.
ShellResult Shell(const std::string& path, const std::string& script, bool extension = false) {
  const std::string input = path + ".shell-input";
  {
    std::ofstream out(input);
    if (extension) out << ".load " << MERVOX_SQLITE_EXTENSION << "\n";
    out << script << "\n";
  }
  ShellResult result = Run("sqlite3 -batch '" + path + "' < '" + input + "'");
  std::filesystem::remove(input);
  return result;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs sql on the file at path with the library's collation, beside the
// library (for what its dialect cannot say).
void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(db::sqlite::RegisterCollation(db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

class StockToolsTest : public DemoSiteTest {
 protected:
  void TearDown() override {
    CloseIdleSessions();
    DemoSiteTest::TearDown();
  }

  // The demo member Quill gets a second one whose surname has a trailing
  // blank, and a person named "Quill" and a tab, whom the search must not
  // count and whom the built-in NOCASE orders between the two.
  void AddQuills() {
    for (const char* surname : {"Quill ", "Quill\t"}) {
      address a;
      AddIndividualArgs x;
      x.Title = "Ms";
      x.Forenames = "Hetty";
      x.Surname = surname;
      ASSERT_GT(a.AddIndividual(x), 0) << a.LastError;
    }
    ASSERT_EQ(Search(), "-1");
    CloseIdleSessions();  // nothing of the library holds the file
  }

  // The duplicate search for the surname Quill on connection_string.
  std::string Search(const std::string& connection_string) {
    dedupe search;
    search.DNSConnectionString = connection_string;
    search.addColumns("individual.surname", "Quill");
    return search.search();
  }
  std::string Search() { return Search(this->connection_string()); }

  // The same file reached as the test backend reaches it, for another path.
  std::string ConnectionStringOf(const std::string& path) const {
    std::string s = connection_string();
    return s.replace(s.find(db_.path()), db_.path().size(), path);
  }

  static void CloseIdleSessions() {
    db::sqlite::CloseIdleSessions();
    db::odbc::CloseIdleSessions();
  }
};

TEST_F(StockToolsTest, IntegrityCheckNamesTheCollationNeverMissingRows) {
  AddQuills();
  const ShellResult stock = Shell(db_.path(), "PRAGMA integrity_check;");
  EXPECT_FALSE(Contains(stock.output, "missing from index")) << stock.output;
  EXPECT_TRUE(stock.output == "ok\n" || Contains(stock.output, kRefused)) << stock.output;
  const ShellResult loaded = Shell(db_.path(), "PRAGMA integrity_check;", /*extension=*/true);
  EXPECT_EQ(loaded.output, "ok\n");
  EXPECT_EQ(loaded.status, 0);
}

// VACUUM, REINDEX and a dump restored into a new file rebuild every index:
// without the extension they are refused, or the search still counts both
// members; with it they rebuild by the library's rule.
TEST_F(StockToolsTest, RebuildsAreRefusedOrKeepTheDuplicateSearchRight) {
  AddQuills();
  const std::string restored = db_.dir() + "/restored.db";
  const std::string dump = db_.dir() + "/dump.sql";
  for (bool extension : {false, true}) {
    SCOPED_TRACE(extension ? "with the extension" : "stock");
    for (const char* rebuild : {"VACUUM;", "REINDEX;"}) {
      SCOPED_TRACE(rebuild);
      const ShellResult r = Shell(db_.path(), rebuild, extension);
      if (extension || r.status == 0) {
        EXPECT_EQ(r.output, "");
      } else {
        EXPECT_TRUE(Contains(r.output, kRefused)) << r.output;
      }
      EXPECT_EQ(Search(), "-1");
    }
    SCOPED_TRACE("dump and restore");
    std::filesystem::remove(restored);
    ASSERT_EQ(Shell(db_.path(), ".output " + dump + "\n.dump").status, 0);
    const ShellResult r = Shell(restored, ".read " + dump, extension);
    if (!extension && (r.status != 0 || !r.output.empty())) {
      EXPECT_TRUE(Contains(r.output, kRefused)) << r.output;
    } else {
      EXPECT_EQ(r.output, "");
      EXPECT_EQ(Search(ConnectionStringOf(restored)), "-1");
    }
    CloseIdleSessions();
  }
  EXPECT_EQ(Shell(db_.path(), "PRAGMA integrity_check;", /*extension=*/true).output, "ok\n");
}

// Every text column of the site's tables, in a new database, compares under
// the collation of ours; none names a built-in one.
TEST(SchemaCollation, EveryTextColumnHasOursAndNoneABuiltInOne) {
  TempDatabase file;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* columns = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT m.name, p.name, p.type FROM sqlite_master m JOIN "
                               "pragma_table_info(m.name) p WHERE m.type = 'table' AND m.name NOT "
                               "LIKE 'sqlite%' AND m.name NOT LIKE 'mervox%'",
                               -1, &columns, nullptr),
            SQLITE_OK);
  int text_columns = 0;
  while (sqlite3_step(columns) == SQLITE_ROW) {
    auto text = [&](int i) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(columns, i)));
    };
    const std::string table = text(0), column = text(1), type = text(2);
    const char* collation = nullptr;
    ASSERT_EQ(sqlite3_table_column_metadata(db, "main", table.c_str(), column.c_str(), nullptr,
                                            &collation, nullptr, nullptr, nullptr),
              SQLITE_OK);
    const bool is_text = Contains(type, "CHAR") || Contains(type, "TEXT");
    text_columns += is_text;
    EXPECT_STREQ(collation, is_text ? db::sqlite::kCollation : "BINARY") << table << "." << column;
  }
  sqlite3_finalize(columns);
  sqlite3_close(db);
  EXPECT_GT(text_columns, 50);
}

// The first block of code in the README's section on the sqlite3 shell that
// holds needle, as a shell script for the file at path: site.db names it,
// site-before-convert.db a file beside it, the extension the one of this build.
std::string ReadmeScript(const std::string& needle, const std::string& path) {
  std::ifstream in(std::string(MERVOX_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const size_t section = readme.find("### Maintenance with the sqlite3 shell");
  std::string block;
  for (size_t open = readme.find("```\n", section); open != std::string::npos;) {
    const size_t close = readme.find("```\n", open + 4);
    if (close == std::string::npos) break;
    block = readme.substr(open + 4, close - open - 4);
    if (block.find(needle) != std::string::npos) break;
    block.clear();
    open = readme.find("```\n", close + 4);
  }
  auto replace = [&](const std::string& from, const std::string& to) {
    for (size_t at = block.find(from); at != std::string::npos;
         at = block.find(from, at + to.size())) {
      block.replace(at, from.size(), to);
    }
  };
  std::string module = MERVOX_SQLITE_EXTENSION;
  module.erase(module.size() - 3);  // ".so", which the shell adds as the README leaves it out
  const std::string dir = std::filesystem::path(path).parent_path().string();
  replace("/usr/local/lib/mervox_sqlite", module);
  replace("site-before-convert.db", dir + "/site-before-convert.db");
  replace("site.db", path);
  return block;
}

// Runs script through sh -e, from a file beside the file at path.
ShellResult RunScript(const std::string& script, const std::string& path) {
  const std::string file = path + ".script";
  // The script's sqlite3 commands get the sanitizer runtime; sh does not.
  const std::string environment = SanitizerEnvironment();
  std::ofstream(file) << (environment.empty()
                              ? ""
                              : "sqlite3() { " + environment + "command sqlite3 \"$@\"; }\n")
                      << script;
  ShellResult result = Run("sh -e '" + file + "'", false);
  std::filesystem::remove(file);
  return result;
}

TEST_F(StockToolsTest, TheReadmesShellChecksAndRebuildsWithTheExtension) {
  AddQuills();
  const std::string script = ReadmeScript("-cmd", db_.path());
  ASSERT_NE(script, "");
  const ShellResult r = RunScript(script, db_.path());
  EXPECT_EQ(r.output, "ok\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Search(), "-1");
}

TEST_F(StockToolsTest, AnOlderDatabaseIsConvertedByTheReadmesProcedure) {
  CloseIdleSessions();
  // The schema as databases made before named it (the built-in NOCASE, which
  // the library takes over on its connections), indexes ordered by the
  // library's rule.
  RawExec(db_.path(),
          "PRAGMA writable_schema = ON;\n"
          "UPDATE sqlite_master SET sql = replace(sql, 'COLLATE MERVOX_NOCASE', 'COLLATE NOCASE')"
          " WHERE sql LIKE '%MERVOX_NOCASE%';\n"
          "PRAGMA writable_schema = OFF;");
  RawExec(db_.path(), "REINDEX;");
  AddQuills();
  // The trap such a database holds: the stock shell checks and rebuilds by
  // another rule, and the search misses a member.
  EXPECT_TRUE(Contains(Shell(db_.path(), "PRAGMA integrity_check;").output, "missing from index"));
  EXPECT_EQ(Shell(db_.path(), "VACUUM;").status, 0);
  EXPECT_EQ(Search(), "3001");
  CloseIdleSessions();

  const std::string script = ReadmeScript("writable_schema", db_.path());
  ASSERT_NE(script, "");
  const ShellResult r = RunScript(script, db_.path());
  // The first check finds the misordered index; the last one, after the
  // rebuild, finds nothing.
  EXPECT_TRUE(Contains(r.output, "missing from index individual_surname\n")) << r.output;
  EXPECT_EQ(r.output.substr(r.output.rfind('\n', r.output.size() - 2) + 1), "ok\n") << r.output;
  EXPECT_EQ(r.status, 0);

  EXPECT_TRUE(Contains(Shell(db_.path(), "PRAGMA integrity_check;").output, kRefused));
  EXPECT_TRUE(Contains(Shell(db_.path(), "VACUUM;").output, kRefused));
  EXPECT_EQ(Search(), "-1");
  EXPECT_EQ(Shell(db_.path(),
                  "SELECT count(*) FROM sqlite_master WHERE sql LIKE "
                  "'%COLLATE NOCASE%';")
                .output,
            "0\n");
  EXPECT_TRUE(std::filesystem::exists(db_.dir() + "/site-before-convert.db"));
}

}  // namespace
}  // namespace mervox::testing
