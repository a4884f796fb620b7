// The DbError of the embedded backend: backend "sqlite", SQLite's extended
// result code (or errno where a file operation failed), no SQLSTATE.
#pragma once

#include <cstdint>
#include <string>

#include "mervox/db/db_error.h"

namespace mervox::db::sqlite {

inline DbError SqliteError(int32_t number, std::string description, int code) {
  return DbError(number, std::move(description), BackendKind::kSqlite, code);
}

}  // namespace mervox::db::sqlite
