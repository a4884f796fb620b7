// Creating an embedded database from the schema compiled into the library.
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string_view>
#include <utility>

#include "db/sqlite/sqlite_error.h"
#include "db/sqlite_dialect/functions.h"
#include "mervox/db/connection.h"

namespace mervox::db {

// Generated from schema/*.sql at build time, in file-name order.
extern const std::pair<std::string_view, std::string_view> kSchemaFiles[];
extern const int kSchemaFileCount;

namespace {

using sqlite::SqliteError;

// Schema files whose name says "demo" hold the demo data set.
bool IsDemoFile(std::string_view name) { return name.find("demo") != std::string_view::npos; }

[[noreturn]] void Refuse() {
  throw SqliteError(kDbErrOpen,
                    "An embedded database is created only as a new file; the file already exists.",
                    0);
}

// The declared length of a character type ("VARCHAR(100)", "char (1)"), 0 for
// none or another type.
int DeclaredLength(std::string type) {
  std::string compact;
  for (char c : type) {
    if (c != ' ') compact += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  size_t open = compact.find("CHAR(");
  if (open == std::string::npos) return 0;
  int n = 0;
  for (size_t i = open + 5;
       i < compact.size() && std::isdigit(static_cast<unsigned char>(compact[i])); ++i) {
    n = n * 10 + (compact[i] - '0');
    if (n > 1000000) return 0;
  }
  return n;
}

// Triggers that refuse a text longer than its column's declared length, as
// SQL Server refuses it, naming the table and column (the engine itself keeps
// any length). One pair per table of the schema, ours left out.
std::string LengthTriggers(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT m.name, p.name, p.type FROM sqlite_master m "
                         "JOIN pragma_table_info(m.name) p WHERE m.type = 'table' "
                         "AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                         "AND m.name NOT LIKE 'mervox\\_%' ESCAPE '\\' ORDER BY m.name, p.cid",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    return "";
  }
  auto text = [&](int col) {
    const unsigned char* p = sqlite3_column_text(stmt, col);
    return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
  };
  auto literal = [](const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out;
  };
  std::map<std::string, std::string> checks;  // table -> the body's SELECTs
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const std::string table = text(0), column = text(1);
    const int length = DeclaredLength(text(2));
    if (length <= 0) continue;
    checks[table] += "SELECT RAISE(ABORT, 'String or binary data would be truncated in table ''" +
                     literal(table) + "'', column ''" + literal(column) +
                     "''.') WHERE length(NEW.\"" + column + "\") > " + std::to_string(length) +
                     ";\n";
  }
  sqlite3_finalize(stmt);
  std::string sql;
  for (const auto& [table, body] : checks) {
    for (const char* event : {"INSERT", "UPDATE"}) {
      sql += std::string("CREATE TRIGGER \"mervox_length_") + table + "_" + event + "\" BEFORE " +
             event + " ON \"" + table + "\" BEGIN\n" + body + "END;\n";
    }
  }
  return sql;
}

// Runs the schema on the empty file at path; raises DbError.
void BuildSchema(const std::string& path, bool with_demo_data) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite::RegisterCollation(db);
  std::string error;
  int code = rc;
  auto exec = [&](std::string_view what, const std::string& sql) {
    char* msg = nullptr;
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
      code = sqlite3_extended_errcode(db);
      error = std::string(what) + ": " + (msg ? msg : sqlite3_errstr(rc));
    }
    sqlite3_free(msg);
    return rc == SQLITE_OK;
  };
  if (rc != SQLITE_OK) {
    error = std::string("The new database cannot be written: ") + sqlite3_errstr(rc);
  } else if (exec("schema", "BEGIN")) {
    bool ok = true;
    for (int i = 0; ok && i < kSchemaFileCount; ++i) {
      const auto& [name, sql] = kSchemaFiles[i];
      if (!with_demo_data && IsDemoFile(name)) continue;
      ok = exec(name, std::string(sql));
    }
    if (ok) ok = exec("column lengths", LengthTriggers(db));
    if (ok && exec("schema", "COMMIT")) exec("journal mode", "PRAGMA journal_mode=WAL");
  }
  sqlite3_close_v2(db);
  if (!error.empty()) throw SqliteError(kDbErrStatement, error, code);
}

}  // namespace

void CreateEmbeddedDatabase(const std::string& path, bool with_demo_data) {
  namespace fs = std::filesystem;
  if (path.empty()) throw SqliteError(kDbErrOpen, "No file was named for the new database.", 0);
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) Refuse();
  // Build beside the target and move it into place only when complete, so no
  // half-written database ever carries the name.
  fs::path target(path);
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    throw SqliteError(kDbErrOpen, "The folder of the new database cannot be written to.", errno);
  }
  close(fd);
  try {
    BuildSchema(temp, with_demo_data);
  } catch (...) {
    unlink(temp.c_str());
    throw;
  }
  // With no database at path, a journal of that name is an orphan of a deleted
  // one; left there, the engine would apply it to the new file.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) unlink((path + suffix).c_str());
  // link() never replaces an existing file; where the file system has no hard
  // links, fall back to a rename after a last check.
  if (link(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    if (err == EEXIST || fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
      unlink(temp.c_str());
      Refuse();
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
      unlink(temp.c_str());
      throw SqliteError(kDbErrOpen, "The new database cannot be moved into place.", errno);
    }
    return;
  }
  unlink(temp.c_str());
}

std::string EmbeddedConnectionString(const std::string& path) {
  bool brace = path.find_first_of(";{}") != std::string::npos ||
               (!path.empty() && (path.front() == ' ' || path.back() == ' '));
  if (!brace) return "Driver=SQLite3;Database=" + path;
  std::string value = "{";
  for (char c : path) {
    value += c;
    if (c == '}') value += '}';
  }
  return "Driver=SQLite3;Database=" + value + "}";
}

}  // namespace mervox::db
