// The words of an SQLite engine error, as both backends report it: the
// embedded backend for its own connections, and the ODBC backend for an
// SQLite database reached through the SQLite ODBC driver, whose connection it
// asks directly. Thread-safe (it reads only the connection given).
#pragma once

#include <sqlite3.h>

#include <string>

namespace mervox::db::sqlite {

// The message of an engine error: the engine's own, with a clear statement of
// the cause where the engine's words mislead (busy past the timeout, a file
// that is no database, a folder or file that cannot be written).
std::string ErrorText(int code, const char* engine_message, sqlite3* db);

}  // namespace mervox::db::sqlite
