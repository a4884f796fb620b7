// The database helpers of module general: one connection per call, opened with
// the thread's connection string and closed before the call returns.
#include "common/common_internal.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox::general {
Variant ExecuteSql(const std::string& sql, const std::string& connectionString) {
  AdoptConnectionString(connectionString);
  db::Connection connection = OpenContextConnection();
  connection.Execute(sql);
  connection.Close();
  return Variant();
}

Variant GetSqlValue(const std::string& sql, const std::string& connectionString) {
  AdoptConnectionString(connectionString);
  db::Connection connection = OpenContextConnection();
  db::Recordset rows = connection.Execute(sql);
  Variant result(false);
  if (!rows.Eof()) {
    const Variant& value = rows.Field(0);
    std::string value_text = text::Trim(value.IsNull() ? std::string() : CStr(value));
    if (!value_text.empty()) result = Variant(std::move(value_text));
  }
  rows.Close();
  connection.Close();
  return result;
}

std::string GetSqlText(const std::string& sql, const std::string& connectionString) {
  Variant value = GetSqlValue(sql, connectionString);
  return value.IsString() ? value.AsString() : std::string();
}

Variant ExecuteReturnIdentity(const std::string& sql, const std::string& connectionString) {
  AdoptConnectionString(connectionString);
  db::Connection connection = OpenContextConnection();
  Variant result;
  try {
    db::Recordset rows =
        connection.Execute("SET NOCOUNT ON\r\n" + sql + "\r\nSELECT SCOPE_IDENTITY() as IDENT");
    result = rows.Field("IDENT");
  } catch (const AutomationError&) {
    // A rejected statement or a batch without IDENT: the caller tests for False,
    // and a writer's unit of work fails as a whole.
    db::UnitOfWork::FailActive();
    result = Variant(false);
  }
  connection.Close();
  return result;
}

std::string GetConnectionString() { return CurrentPageContext().ConnectionString; }

namespace internal {

bool QueryHasRow(const std::string& sql) {
  db::Connection connection = OpenContextConnection();
  bool has_row = !connection.Execute(sql).Eof();
  connection.Close();
  return has_row;
}

}  // namespace internal
}  // namespace mervox::general
