// Stored procedures of the embedded engine: rows of mervox_procedure (see
// db/sqlite_dialect/procedure_text.h), the typed parameters bound by name.
#include <optional>
#include <string_view>

#include "db/sqlite/sqlite_backend.h"
#include "db/sqlite/sqlite_error.h"
#include "db/sqlite_dialect/adapt_cache.h"
#include "db/sqlite_dialect/dialect.h"
#include "db/sqlite_dialect/procedure_text.h"
#include "mervox/text.h"

namespace mervox::db::sqlite {
namespace {

void Bind(sqlite3_stmt* stmt, int index, const Parameter& p) {
  const Variant& v = p.value;
  if (v.IsNull() || v.IsEmpty()) {
    sqlite3_bind_null(stmt, index);
    return;
  }
  auto bind_text = [&](const std::string& s) {
    sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  };
  switch (p.type) {
    case ParamType::Integer:
      sqlite3_bind_int(stmt, index, CInt(v));
      break;
    case ParamType::Long:
      sqlite3_bind_int(stmt, index, CLng(v));
      break;
    case ParamType::Double:
      sqlite3_bind_double(stmt, index, CDbl(v));
      break;
    case ParamType::Currency:
      sqlite3_bind_double(stmt, index, static_cast<double>(CCur(v).scaled) / 10000.0);
      break;
    case ParamType::Boolean:
      sqlite3_bind_int(stmt, index, CBool(v) ? 1 : 0);
      break;
    case ParamType::Date: {  // dates are stored as ISO text
      Date d = CDate(v);
      bind_text(IsoDateText(d, SplitDate(d).millisecond != 0));
      break;
    }
    case ParamType::Text:
      bind_text(CStr(v));
      break;
  }
}

}  // namespace

ProcedureResult SqliteSession::CallProcedure(const std::string& name,
                                             const std::vector<Parameter>& params,
                                             std::string* adapted) {
  batch_.identity.reset();
  // The procedure's row. Its statement is kept prepared for the session's
  // later calls (a database without our table prepares it again next time,
  // and has no procedure now), and it is reset by `lookup` below.
  std::string param_list, body;
  bool found = false;
  struct Lookup {
    sqlite3_stmt* stmt = nullptr;
    void End() {
      if (!stmt) return;
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      stmt = nullptr;
    }
    ~Lookup() { End(); }
  } lookup;
  {
    int rc = SQLITE_OK;
    if (!procedure_stmt_) {
      rc = sqlite3_prepare_v3(db_, kProcedureQuery, -1, SQLITE_PREPARE_PERSISTENT, &procedure_stmt_,
                              nullptr);
    }
    if (rc == SQLITE_OK) {
      sqlite3_stmt* stmt = procedure_stmt_;
      lookup.stmt = stmt;
      sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        found = true;
        auto text_of = [&](int col) {
          const unsigned char* p = sqlite3_column_text(stmt, col);
          return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt, col))
                   : std::string();
        };
        param_list = text_of(0);
        body = text_of(1);
      } else {
        lookup.End();
      }
    }
    if (!found && rc != SQLITE_DONE && rc != SQLITE_ERROR) Fail(rc);  // busy, I/O, ...
  }
  if (!found) {
    throw SqliteError(kDbErrStatement, MissingProcedureError(name), SQLITE_ERROR);
  }
  std::vector<std::string> names = SplitParameterNames(param_list);
  if (std::optional<std::string> error = ArgumentCountError(name, names, params.size())) {
    throw SqliteError(kDbErrStatement, *error, SQLITE_ERROR);
  }
  Binder binder = [&](sqlite3_stmt* stmt) {
    for (int i = 1, n = sqlite3_bind_parameter_count(stmt); i <= n; ++i) {
      const char* used = sqlite3_bind_parameter_name(stmt, i);
      size_t k = 0;
      while (k < names.size() && !(used && text::EqualsNoCase(names[k], used))) ++k;
      if (k == names.size()) {
        throw SqliteError(kDbErrStatement, UndeclaredVariableError(used ? used : "?"),
                          SQLITE_ERROR);
      }
      Bind(stmt, i, params[k]);
    }
  };

  std::shared_ptr<const CachedBatch> cached = AdaptCached(body);
  const AdaptedBatch& batch = cached->batch;
  *adapted = cached->joined;
  if (!batch.refused.empty()) throw SqliteError(kDbErrStatement, batch.refused, SQLITE_ERROR);
  if (batch.uses_catalogue) {
    lookup.End();
    EnsureCatalogue();
  }
  // While the lookup has not been reset, its read of the database stays open.
  // Outside a transaction, a first statement that is a query and only reads
  // (as its kept prepared form says) runs in that read too, instead of taking
  // one of its own; any other one runs after the lookup ended (a write must
  // not begin from an older read, and BEGIN, which only reads, must not take
  // the lookup's read into its transaction).
  const PreparedCache::Entry* first =
      batch.statements.empty() ? nullptr : prepared_.Take(batch.statements.front());
  if (!first || !sqlite3_stmt_readonly(first->stmt) || sqlite3_column_count(first->stmt) == 0 ||
      !sqlite3_get_autocommit(db_)) {
    lookup.End();
  }
  ProcedureResult result;
  for (const std::string& statement : batch.statements) {
    if (std::optional<std::string> expr = ReturnExpression(statement)) {
      // RETURN ends the procedure; a NULL status reads as 0, as on SQL Server.
      result.return_value = Variant(int32_t{0});
      if (!expr->empty()) {
        Rows rows = Run("SELECT " + *expr, &binder, true);
        if (!rows.rows.empty() && !rows.rows[0][0].IsNull()) {
          result.return_value = Variant(CLng(rows.rows[0][0]));
        }
      }
      break;
    }
    Rows rows = Run(statement, &binder, true);
    lookup.End();
    if (rows.has_columns) {
      result.rows = Recordset(std::move(rows.names), std::move(rows.rows));
    }
  }
  return result;
}

}  // namespace mervox::db::sqlite
