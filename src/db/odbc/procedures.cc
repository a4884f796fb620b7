// Stored procedures through ODBC: on a T-SQL server the ODBC call escape with
// the return value first; on SQLite the rows of mervox_procedure, run as the
// embedded engine runs them (db/sqlite_dialect/procedure_text.h), the named
// parameters bound as markers.
#include <sqlext.h>

#include "db/odbc/odbc_backend.h"
#include "db/odbc/odbc_statement.h"
#include "db/sqlite_dialect/adapt_cache.h"
#include "db/sqlite_dialect/dialect.h"
#include "db/sqlite_dialect/procedure_text.h"

namespace mervox::db::odbc {
namespace {

// A procedure name the call escape can carry: [schema.]name of letters,
// digits, '_', '@', '#', '$', or a bracketed part.
bool IsProcedureName(std::string_view name) {
  if (name.empty()) return false;
  bool in_brackets = false;
  for (char c : name) {
    if (in_brackets) {
      if (c == ']') in_brackets = false;
      continue;
    }
    if (c == '[') {
      in_brackets = true;
    } else if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@' ||
                 c == '#' || c == '$')) {
      return false;
    }
  }
  return !in_brackets;
}

}  // namespace

ProcedureResult OdbcSession::CallProcedure(const std::string& name,
                                           const std::vector<Parameter>& params,
                                           std::string* adapted) {
  if (dialect_ == Dialect::kSqlite) return CallSqliteProcedure(name, params, adapted);
  return CallTsqlProcedure(name, params);
}

ProcedureResult OdbcSession::CallTsqlProcedure(const std::string& name,
                                               const std::vector<Parameter>& params) {
  if (!IsProcedureName(name)) {
    throw OdbcError(kDbErrStatement, "Could not find stored procedure '" + name + "'.");
  }
  std::string call = "{? = call " + name;
  for (size_t i = 0; i < params.size(); ++i) call += i == 0 ? "(?" : ", ?";
  call += params.empty() ? "}" : ")}";
  ProcedureResult result;
  RunTsql(
      [&] {
        Statement st(dbc_, dialect_, redactor_);
        ParameterBuffers buffers(st.handle(), dialect_, &redactor_);
        buffers.BindReturnValue();
        for (const Parameter& p : params) buffers.BindInput(p);
        st.ExecDirect(call);
        // The return value arrives once every result has been read.
        ResultRows rows = st.ReadAllResults(/*first_only=*/false);
        result = ProcedureResult();
        if (rows.has_columns) result.rows = Recordset(std::move(rows.names), std::move(rows.rows));
        result.return_value = Variant(buffers.ReturnValue());
      },
      /*controls_transaction=*/false);
  return result;
}

ProcedureResult OdbcSession::CallSqliteProcedure(const std::string& name,
                                                 const std::vector<Parameter>& params,
                                                 std::string* adapted) {
  hooks_->batch().identity.reset();
  std::string param_list, body;
  {
    // The query's one marker stands for the name.
    ResultRows row = statements_->Run(sqlite::kProcedureQuery, {"?"},
                                      {Parameter{"name", ParamType::Text, Variant(name)}},
                                      /*used=*/false);
    if (row.rows.empty()) {
      throw OdbcError(kDbErrStatement, sqlite::MissingProcedureError(name));
    }
    auto text_of = [](const Variant& v) { return v.IsNull() ? std::string() : CStr(v); };
    param_list = text_of(row.rows[0][0]);
    body = text_of(row.rows[0][1]);
  }
  std::vector<std::string> names = sqlite::SplitParameterNames(param_list);
  if (std::optional<std::string> error = sqlite::ArgumentCountError(name, names, params.size())) {
    throw OdbcError(kDbErrStatement, *error);
  }

  std::shared_ptr<const sqlite::CachedBatch> cached = sqlite::AdaptCached(body);
  const sqlite::AdaptedBatch& batch = cached->batch;
  *adapted = cached->joined;
  if (!batch.refused.empty()) throw OdbcError(kDbErrStatement, batch.refused);
  if (batch.uses_catalogue) CheckEngine(OnEngine([this] { return hooks_->EnsureCatalogue(); }));
  // Runs one statement of the body with its parameters bound.
  auto run = [&](const std::string& statement) {
    return statements_->Run(statement, names, params, /*used=*/true);
  };
  ProcedureResult result;
  for (const std::string& statement : batch.statements) {
    if (std::optional<std::string> expr = sqlite::ReturnExpression(statement)) {
      // RETURN ends the procedure; a NULL status reads as 0, as on SQL Server.
      result.return_value = Variant(int32_t{0});
      if (!expr->empty()) {
        ResultRows rows = run("SELECT " + *expr);
        if (!rows.rows.empty() && !rows.rows[0][0].IsNull()) {
          result.return_value = Variant(CLng(rows.rows[0][0]));
        }
      }
      break;
    }
    ResultRows rows = run(statement);
    if (rows.has_columns) result.rows = Recordset(std::move(rows.names), std::move(rows.rows));
  }
  return result;
}

}  // namespace mervox::db::odbc
