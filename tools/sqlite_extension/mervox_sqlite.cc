// mervox_sqlite.so: the functions and the collation of ours as a loadable
// SQLite extension, for the SQLite ODBC driver's LoadExt attribute and the
// sqlite3 shell's .load (see db/sqlite_dialect/extension.h). The engine finds the
// entry point by the file's name.
#include "db/sqlite_dialect/extension.h"

extern "C" __attribute__((visibility("default"))) int sqlite3_mervoxsqlite_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
  return mervox::db::sqlite::LoadExtension(db, error, api);
}
