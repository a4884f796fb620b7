/*
 * Words an engine error by the primary code in its low byte, keeping the engine's own text in
 * brackets or alone. For read-only and cannot-open errors it finds the database's folder through
 * the connection and tests it, to tell a blocked folder from a read-only file.
 */
#include "db/sqlite_dialect/error_text.h"

#include <unistd.h>

#include "db/busy_timeout.h"

namespace mervox::db::sqlite {
namespace {

// The folder of the database that db has open, "" when unknown.
std::string FolderOf(sqlite3* db) {
  // The engine gives no name, or an empty one, for a database in memory.
  const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
  if (!file || !*file) return "";
  std::string path(file);
  size_t slash = path.rfind('/');
  // "/a.db" gives "/", "data/a.db" gives "data", "a.db" gives ".".
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string ErrorText(int code, const char* engine_message, sqlite3* db) {
  std::string engine = engine_message ? engine_message : sqlite3_errstr(code);
  switch (code & 0xFF) {
    case SQLITE_BUSY:
      return "The database is busy: another connection kept it locked for longer than " +
             BusyTimeoutText(BusyTimeoutMs()) + " (" + engine + ").";
    case SQLITE_NOTADB:
      return "The file is not an embedded database (" + engine + ").";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN: {
      // The engine keeps its -wal and -shm files beside the database.
      std::string folder = FolderOf(db);
      // The full code is compared here, as the low byte alone would lose the directory case.
      if (code == SQLITE_READONLY_DIRECTORY ||
          (!folder.empty() && access(folder.c_str(), W_OK) != 0)) {
        return "The folder of the embedded database cannot be written to, so the engine cannot "
               "keep its journal beside it (" +
               engine + ").";
      }
      if ((code & 0xFF) == SQLITE_READONLY)
        return "The embedded database is read-only (" + engine + ").";
      return engine;
    }
    default:
      return engine;
  }
}

}  // namespace mervox::db::sqlite
