// The scripted server behind the test ODBC driver (driver.cc): it answers each
// batch from the rules of a JSON script file and keeps, per process, what a
// SQL Server would keep between connections: locks held by open transactions,
// who waits for whom (a cycle is a deadlock with a victim), the transaction
// count of each connection, and a generation that a "restart" raises so that
// the connections opened before it report a lost link. Every event goes to
// the script's log, one line each ("c3 exec: ...", "c3 committed: ...").
//
// Script (all keys optional):
//   {"dbms_name": "Microsoft SQL Server", "dbms_ver": "16.00.1000",
//    "generation": 1, "log": "/path/driver.log", "wait_cap_ms": 15000,
//    "client_charset": "ISO-8859-1",   // text in and out as Latin-1 bytes
//    "short_pieces": true,             // SQLGetData fills at most half a buffer
//    "query_timeout_s": 1,             // the driver's own query timeout
//    "login_error": {"state": "28000", "native": 18456, "message": "..."},
//    "rules": [{"match": "INSERT INTO t", "times": 1, "no_tran": false,
//               "effects": ["lock:t", "applock", "commit", "rollback", "doom", "die"],
//               "return_value": 0,
//               "results": [{"rc": "success|info|error",
//                            "diag": [{"state": "23000", "native": 2627, "message": "..."}],
//                            "columns": [{"name": "IDENT", "type": "numeric"}],
//                            "rows": [["1"], [null]]}]}]}
// A rule applies to a batch whose text holds "match" (ASCII case ignored); the
// first rule that is not spent wins. Texts may hold placeholders: {trancount},
// {xact_state}, {applock_status}, {applock_mode} (the lock that the batch's
// APPLOCK_MODE asks about), {param:N}, {param_ctype:N}, {attr:KEY}, {conn}. A
// row value that is only a placeholder of a Null parameter reads as Null.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mervox::testing::script_driver {

struct DiagRecord {
  std::string state;
  int native = 0;
  std::string message;
};

struct ColumnInfo {
  std::string name;
  SQLSMALLINT sql_type = SQL_VARCHAR;
  std::string type_name = "varchar";
};

struct Result {
  SQLRETURN rc = SQL_SUCCESS;
  std::vector<DiagRecord> diags;
  std::vector<ColumnInfo> columns;  // none: a row count
  std::vector<std::vector<std::optional<std::string>>> rows;
};

struct Batch {
  std::vector<Result> results;  // at least one
  std::optional<int> return_value;
};

// An input parameter as the server sees it.
struct ParamValue {
  std::optional<std::string> text;  // UTF-8; nullopt for Null
  std::string c_type;               // "SQL_C_WCHAR", ...
};

// One connection's state on the server. Owned by the driver's connection handle.
struct Session {
  int id = 0;
  std::map<std::string, std::string> attrs;  // connection attributes, keys upper case
  std::string script;
  int generation = 0;
  bool dead = false;
  bool implicit = false;  // autocommit off: statements begin transactions
  int trancount = 0;
  int xact_state = 0;
  int lock_timeout_ms = -1;
  int applock_status = 0;
  std::vector<std::string> pending;  // batches of the open transaction
};

// The script's settings that the driver reads itself.
struct DriverSettings {
  std::string dbms_name = "Microsoft SQL Server";
  std::string dbms_ver = "16.00.1000";
  bool latin1 = false;
  bool short_pieces = false;
  int query_timeout_s = 0;  // of every statement, as a data source may set it
};

DriverSettings Settings(const std::string& script);

// Logs in: an error record when the script refuses the login.
std::optional<DiagRecord> Login(Session& s);
void Logout(Session& s);
// Runs a batch (UTF-8) with its input parameters. query_timeout_s bounds any wait.
Batch Execute(Session& s, const std::string& sql, const std::vector<ParamValue>& params,
              int query_timeout_s);
// Autocommit off: later batches begin a transaction; on: commits the open one.
// Errors (a lost link) come back as a record.
std::optional<DiagRecord> SetAutocommit(Session& s, bool on);
std::optional<DiagRecord> EndTransaction(Session& s, bool commit);
// The record of a connection whose link was lost, when it has been.
std::optional<DiagRecord> LinkLost(Session& s);

}  // namespace mervox::testing::script_driver
