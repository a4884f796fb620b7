// The embedded backend: one SQLite connection with the functions of ours, the
// dialect applied to every batch, identities tracked per batch, stored
// procedures read from the table mervox_procedure, and the catalogue view.
// Belongs to one thread.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/backend.h"
#include "db/sqlite/functions.h"

namespace mervox::db::sqlite {

class SqliteSession : public Backend {
 public:
  // Opens an existing database file; never creates one. Raises DbError.
  static std::unique_ptr<SqliteSession> Open(const std::string& path);
  ~SqliteSession() override;
  SqliteSession(const SqliteSession&) = delete;
  SqliteSession& operator=(const SqliteSession&) = delete;

  Recordset Execute(const std::string& sql, std::string* adapted) override;
  ProcedureResult CallProcedure(const std::string& name, const std::vector<Parameter>& params,
                                std::string* adapted) override;

 private:
  // Binds the parameters of a prepared statement (raises on an unknown one).
  using Binder = std::function<void(sqlite3_stmt*)>;
  struct Rows {
    bool has_columns = false;
    std::vector<std::string> names;
    std::vector<std::vector<Variant>> rows;
  };

  SqliteSession() = default;
  // Prepares and runs one statement to its end. Without a binder the statement
  // may have no parameters. Rows are kept only when keep_rows.
  Rows Run(const std::string& statement, const Binder* binder, bool keep_rows);
  [[noreturn]] void Fail(int rc);
  bool HasIdentity(const std::string& table);
  void EnsureCatalogue();
  static int Authorize(void* self, int action, const char* a, const char* b, const char* c,
                       const char* d);

  sqlite3* db_ = nullptr;
  BatchState batch_;
  bool catalogue_ready_ = false;
  std::string insert_table_;  // the table the statement being prepared inserts into
  std::unordered_map<std::string, bool> identity_tables_;
};

}  // namespace mervox::db::sqlite
