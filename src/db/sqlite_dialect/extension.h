// The functions and the collation of ours as a loadable SQLite extension, for
// an SQLite database that a site reaches through the SQLite ODBC driver (its
// LoadExt attribute names the module mervox_sqlite.so, built beside
// libmervox) and for the sqlite3 shell's .load, so that both compare text as
// the library does. The module's entry point calls LoadExtension. The
// extension installs SessionHooks on the driver's connection, so getdate()
// reads the library clock, SCOPE_IDENTITY() and the catalogue answer as on the
// embedded engine, and hands the hooks to the ODBC session that this thread is
// connecting (TakeLoadedHooks), which resets the batch state around its
// statements. The hooks belong to the driver's connection and are freed when
// it closes.
#pragma once

#include <sqlite3.h>

#include <string>

#include "db/sqlite_dialect/session_hooks.h"

namespace mervox::db::sqlite {

// The extension's entry point. Refuses (SQLITE_ERROR, *error set through api)
// an engine other than the shared one this library uses, since the hooks call
// it directly.
int LoadExtension(sqlite3* db, char** error, const sqlite3_api_routines* api);

// The hooks the extension installed on this thread since the last call, or
// null. Call before connecting to forget stale ones, and after to take them.
SessionHooks* TakeLoadedHooks();

// Where the module lies: beside the loaded libmervox.
std::string ExtensionModulePath();

}  // namespace mervox::db::sqlite
