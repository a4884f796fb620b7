// A small ODBC 3 driver for the tests: it reports itself as a SQL Server and
// answers from a script (server.h), so that the ODBC backend's T-SQL branch
// meets return codes, diagnostics, results, waits, lost links and wrong text
// conversions as a real driver reports them. Only the entry points that the
// backend and the unixODBC driver manager call are here; text is UTF-8 (or
// Latin-1 when the script says so), SQLWCHAR is UTF-16.
//
// Connection attributes (string or data source): Script=PATH (required),
// Server, Database, UID, PWD (reported by SQLGetInfo, usable in messages).
// Internal calls never go through the exported SQL* names: the driver manager
// exports the same names into the process.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/script_driver/server.h"
#include "support/script_driver/values.h"

namespace sd = mervox::testing::script_driver;

namespace {

// The part shared by environments, connections and statements. Handles travel as void*, and the
// diagnostic calls cast them straight to Handle*, so Handle must stay at the start of each derived
// object. It has no virtual destructor, which is why SQLFreeHandle deletes through the exact type.
struct Handle {
  SQLSMALLINT type;
  // What SQLGetDiagRec and SQLGetDiagField read. Most other calls on a connection or statement
  // clear it first, so it describes the latest of them.
  std::vector<sd::DiagRecord> diags;
};

struct Env : Handle {
  Env() : Handle{SQL_HANDLE_ENV, {}} {}
};

struct Dbc : Handle {
  Dbc() : Handle{SQL_HANDLE_DBC, {}} {}
  // Set only after a successful login; until then SQLAllocHandle refuses statements and
  // SQLSetConnectAttr passes nothing on to the session.
  bool connected = false;
  sd::Session session;
  sd::DriverSettings settings;
};

// A parameter as SQLBindParameter received it. The pointers lead into the client's memory and are
// used later, at execution and when the return value is written, so the client must keep that
// memory alive until then.
struct BoundParam {
  SQLSMALLINT io = SQL_PARAM_INPUT;
  SQLSMALLINT c_type = SQL_C_CHAR;
  SQLPOINTER data = nullptr;
  SQLLEN length = 0;
  SQLLEN* indicator = nullptr;
};

// A statement and its place in the answer of the script: the batch, the current result in it, the
// row in that result and the position inside a column. It takes its first query timeout from the
// connection's settings when allocated, and does not own the connection.
struct Stmt : Handle {
  explicit Stmt(Dbc* d)
      : Handle{SQL_HANDLE_STMT, {}},
        dbc(d),
        query_timeout(static_cast<SQLULEN>(d->settings.query_timeout_s)) {}
  Dbc* dbc;
  // Keyed by the ODBC parameter number, which starts at 1.
  std::map<SQLUSMALLINT, BoundParam> params;
  SQLULEN query_timeout;
  sd::Batch batch;
  size_t current = 0;
  // False before the first execution and after SQL_CLOSE; Current then gives null whatever batch
  // still holds.
  bool executed = false;
  // Index of the row last fetched; -1 stands before the first one, so the first SQLFetch moves to
  // 0.
  long row = -1;
  // The column SQLGetData last read, or 0 for none, as columns count from 1.
  SQLUSMALLINT piece_column = 0;
  // Bytes of that column already handed out; npos once it has been delivered to its end.
  size_t piece_offset = 0;
};

SQLRETURN Fail(Handle* h, std::string state, std::string message, int native = 0) {
  h->diags.push_back(sd::DiagRecord{std::move(state), native, std::move(message)});
  return SQL_ERROR;
}

// Turns the outcome of a session call into a return code: no record means success, otherwise the
// record is kept for the client to read.
SQLRETURN Answer(Handle* h, const std::optional<sd::DiagRecord>& error) {
  if (!error) return SQL_SUCCESS;
  h->diags.push_back(*error);
  return SQL_ERROR;
}

// Copies text into a character buffer of length bytes, NUL-terminated.
SQLRETURN PutText(Handle* h, const std::string& text, SQLPOINTER out, SQLLEN length,
                  SQLLEN* total) {
  // The full length is reported even when the text is cut, so that the client can see how much
  // room it needs.
  if (total) *total = static_cast<SQLLEN>(text.size());
  if (!out || length <= 0) return text.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
  // One byte is kept for the NUL: "abcdef" in a buffer of 4 gives "abc", a total of 6 and the
  // record 01004.
  size_t n = std::min(text.size(), static_cast<size_t>(length) - 1);
  std::memcpy(out, text.data(), n);
  static_cast<char*>(out)[n] = '\0';
  if (n == text.size()) return SQL_SUCCESS;
  h->diags.push_back(sd::DiagRecord{"01004", 0, "String data, right truncated"});
  return SQL_SUCCESS_WITH_INFO;
}

// PutText for the ODBC functions whose lengths are 16-bit.
SQLRETURN PutSmallText(Handle* h, const std::string& text, SQLPOINTER out, SQLSMALLINT length,
                       SQLSMALLINT* total) {
  SQLLEN full = 0;
  SQLRETURN rc = PutText(h, text, out, length, &full);
  if (total) *total = static_cast<SQLSMALLINT>(full);
  return rc;
}

// Text the client sent, as UTF-8.
std::string FromClient(const Dbc* dbc, std::string text) {
  return dbc->settings.latin1 ? sd::Latin1ToUtf8(text) : text;
}

// The reverse of FromClient: cells are held as UTF-8 and converted only on their way out.
std::string ToClient(const Dbc* dbc, const std::string& text) {
  return dbc->settings.latin1 ? sd::Utf8ToLatin1(text) : text;
}

// The result the statement stands on, or null when nothing is executed or the last result has been
// passed. The pointer leads into the batch and is valid until the next execution replaces it.
const sd::Result* Current(Stmt* s) {
  return s->executed && s->current < s->batch.results.size() ? &s->batch.results[s->current]
                                                             : nullptr;
}

// Makes a result's own diagnostics and return code those of the call that reached it. A batch can
// so succeed at first and report an error or a message only when SQLMoreResults comes to a later
// result.
SQLRETURN Enter(const sd::Result& r, Handle* h) {
  h->diags.insert(h->diags.end(), r.diags.begin(), r.diags.end());
  return r.rc;
}

// The end of the results: an output parameter 1 receives the return value.
void WriteReturnValue(Stmt* s) {
  // Nothing is written unless parameter 1 is bound for output and the batch has a return value.
  auto p = s->params.find(1);
  if (p == s->params.end() || p->second.io == SQL_PARAM_INPUT || !s->batch.return_value) return;
  if (p->second.c_type == SQL_C_SLONG && p->second.data) {
    *static_cast<SQLINTEGER*>(p->second.data) = *s->batch.return_value;
    if (p->second.indicator) *p->second.indicator = sizeof(SQLINTEGER);
  }
}

}  // namespace

extern "C" {

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  switch (type) {
    case SQL_HANDLE_ENV:
      *output = new Env();
      return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
      *output = new Dbc();
      return SQL_SUCCESS;
    case SQL_HANDLE_STMT: {
      auto* dbc = static_cast<Dbc*>(input);
      // The record goes to the connection, as there is no statement yet that could carry it.
      if (!dbc->connected) return Fail(dbc, "08003", "Connection not open");
      *output = new Stmt(dbc);
      return SQL_SUCCESS;
    }
    default:
      return SQL_ERROR;
  }
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  switch (type) {
    case SQL_HANDLE_ENV:
      delete static_cast<Env*>(handle);
      return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
      delete static_cast<Dbc*>(handle);
      return SQL_SUCCESS;
    case SQL_HANDLE_STMT:
      delete static_cast<Stmt*>(handle);
      return SQL_SUCCESS;
    default:
      return SQL_ERROR;
  }
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option) {
  auto* s = static_cast<Stmt*>(handle);
  if (option == SQL_DROP) {
    delete s;
  } else if (option == SQL_CLOSE) {
    // Bindings and query timeout survive a close, so the statement can be executed again with the
    // same parameters.
    s->executed = false;
  } else if (option == SQL_RESET_PARAMS) {
    s->params.clear();
  }
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

// Reports ODBC 3 whatever SQLSetEnvAttr was given, since that call stores nothing.
SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                SQLINTEGER*) {
  if (attribute == SQL_ATTR_ODBC_VERSION && value) *static_cast<SQLINTEGER*>(value) = SQL_OV_ODBC3;
  return SQL_SUCCESS;
}

// Opens a session: the connection string is split into attributes, a data source fills in those it
// lacks, and the script then supplies the settings and decides on the login. A refusal by the
// script and an exception both come back as SQL_ERROR with a record, and the connection stays
// unconnected.
SQLRETURN SQL_API SQLDriverConnect(SQLHDBC handle, SQLHWND, SQLCHAR* in, SQLSMALLINT in_length,
                                   SQLCHAR* out, SQLSMALLINT out_max, SQLSMALLINT* out_length,
                                   SQLUSMALLINT) {
  auto* dbc = static_cast<Dbc*>(handle);
  dbc->diags.clear();
  std::string text = in_length == SQL_NTS ? std::string(reinterpret_cast<char*>(in))
                                          : std::string(reinterpret_cast<char*>(in), in_length);
  std::map<std::string, std::string> attrs;
  for (size_t pos = 0; pos < text.size();) {
    size_t semi = text.find(';', pos);
    std::string pair = text.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
    pos = semi == std::string::npos ? text.size() : semi + 1;
    size_t eq = pair.find('=');
    // Skips pieces without "=", such as an empty one between two semicolons.
    if (eq == std::string::npos) continue;
    std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
    // Keys are compared in upper case, so "Script=" and "SCRIPT=" are the same attribute.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Braces around a value are quoting: "{My Driver}" is stored as "My Driver".
    if (value.size() >= 2 && value.front() == '{' && value.back() == '}') {
      value = value.substr(1, value.size() - 2);
    }
    // emplace keeps the first value when a key is repeated.
    attrs.emplace(key, value);
  }
  if (attrs.count("DSN")) {
    for (const char* key : {"Script", "Server", "Database", "UID", "PWD"}) {
      char buf[1024] = {0};
      SQLGetPrivateProfileString(attrs["DSN"].c_str(), key, "", buf, sizeof buf, "odbc.ini");
      std::string upper = key;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // The connection string wins over the data source, and an empty entry counts as not given.
      if (buf[0] && !attrs.count(upper)) attrs[upper] = buf;
    }
  }
  if (!attrs.count("SCRIPT")) return Fail(dbc, "HY000", "The test driver needs Script=PATH.");
  // A fresh session, so that a second connect on this handle inherits no state from the first.
  dbc->session = sd::Session{};
  // Stored before the login, which is handed the session and so sees the attributes.
  dbc->session.attrs = attrs;
  dbc->session.script = attrs["SCRIPT"];
  // Exceptions end here because the caller is C code, through which none may pass.
  try {
    dbc->settings = sd::Settings(dbc->session.script);
    if (std::optional<sd::DiagRecord> refused = sd::Login(dbc->session)) {
      return Answer(dbc, refused);
    }
  } catch (const std::exception& e) {
    return Fail(dbc, "HY000", std::string("The test driver's script failed: ") + e.what());
  }
  dbc->connected = true;
  if (out && out_max > 0) PutSmallText(dbc, text, out, out_max, out_length);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC handle) {
  auto* dbc = static_cast<Dbc*>(handle);
  // Logs out at most once per login; on an unconnected handle the call just succeeds.
  if (dbc->connected) sd::Logout(dbc->session);
  dbc->connected = false;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC handle, SQLUSMALLINT type, SQLPOINTER value,
                             SQLSMALLINT length, SQLSMALLINT* out_length) {
  auto* dbc = static_cast<Dbc*>(handle);
  dbc->diags.clear();
  // Looks up an attribute under its upper-case name; one that was not given is reported as an
  // empty string.
  auto attr = [&](const char* key) {
    auto it = dbc->session.attrs.find(key);
    return it == dbc->session.attrs.end() ? std::string() : it->second;
  };
  // SQLGetInfo's numeric answers have a width fixed by the information type: small writes 16 bits,
  // large 32. The wrong helper would overrun the client's variable or fill only part of it.
  auto small = [&](SQLUSMALLINT v) {
    if (value) *static_cast<SQLUSMALLINT*>(value) = v;
    if (out_length) *out_length = sizeof v;
    return SQL_SUCCESS;
  };
  auto large = [&](SQLUINTEGER v) {
    if (value) *static_cast<SQLUINTEGER*>(value) = v;
    if (out_length) *out_length = sizeof v;
    return SQL_SUCCESS;
  };
  switch (type) {
    case SQL_DBMS_NAME:
      return PutSmallText(dbc, dbc->settings.dbms_name, value, length, out_length);
    case SQL_DBMS_VER:
      return PutSmallText(dbc, dbc->settings.dbms_ver, value, length, out_length);
    case SQL_DRIVER_NAME:
      return PutSmallText(dbc, "libmervox_script_odbc.so", value, length, out_length);
    case SQL_DRIVER_VER:
      return PutSmallText(dbc, "01.00.0000", value, length, out_length);
    case SQL_DRIVER_ODBC_VER:
      return PutSmallText(dbc, "03.00", value, length, out_length);
    case SQL_SERVER_NAME:
      return PutSmallText(dbc, attr("SERVER"), value, length, out_length);
    case SQL_DATABASE_NAME:
      return PutSmallText(dbc, attr("DATABASE"), value, length, out_length);
    case SQL_USER_NAME:
      return PutSmallText(dbc, attr("UID"), value, length, out_length);
    case SQL_DATA_SOURCE_NAME:
      return PutSmallText(dbc, attr("DSN"), value, length, out_length);
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
      return small(SQL_CB_PRESERVE);
    case SQL_TXN_CAPABLE:
      return small(SQL_TC_ALL);
    case SQL_MAX_CONCURRENT_ACTIVITIES:
      // Announces one active statement per connection, so a client that heeds it must finish one
      // result before it executes on another statement.
      return small(1);
    case SQL_GETDATA_EXTENSIONS:
      // SQLGetData keeps this promise: it picks the cell by number from a row held in memory, so
      // columns may be read in whatever order the client likes.
      return large(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER);
    default:
      return Fail(dbc, "HY096", "Information type out of range");
  }
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value,
                                    SQLINTEGER) {
  auto* dbc = static_cast<Dbc*>(handle);
  dbc->diags.clear();
  // Other attributes, and autocommit before the login, are accepted without effect.
  if (attribute != SQL_ATTR_AUTOCOMMIT || !dbc->connected) return SQL_SUCCESS;
  // ODBC passes integer attributes in the pointer argument itself, so the value is converted, not
  // dereferenced.
  const bool on = reinterpret_cast<SQLULEN>(value) == SQL_AUTOCOMMIT_ON;
  return Answer(dbc, sd::SetAutocommit(dbc->session, on));
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value,
                                    SQLINTEGER, SQLINTEGER* out_length) {
  auto* dbc = static_cast<Dbc*>(handle);
  dbc->diags.clear();
  SQLUINTEGER v = 0;
  if (attribute == SQL_ATTR_CONNECTION_DEAD) {
    v = dbc->session.dead ? SQL_CD_TRUE : SQL_CD_FALSE;  // known only once a call failed
  } else if (attribute == SQL_ATTR_AUTOCOMMIT) {
    // An implicit session is one with autocommit off.
    v = dbc->session.implicit ? SQL_AUTOCOMMIT_OFF : SQL_AUTOCOMMIT_ON;
  } else {
    return Fail(dbc, "HY092", "Invalid attribute");
  }
  if (value) *static_cast<SQLUINTEGER*>(value) = v;
  if (out_length) *out_length = sizeof v;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  // Only a connection has a transaction to end here; a request on an environment succeeds without
  // touching its connections.
  if (type != SQL_HANDLE_DBC) return SQL_SUCCESS;
  auto* dbc = static_cast<Dbc*>(handle);
  dbc->diags.clear();
  return Answer(dbc, sd::EndTransaction(dbc->session, completion == SQL_COMMIT));
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value,
                                 SQLINTEGER) {
  auto* s = static_cast<Stmt*>(handle);
  s->diags.clear();
  // Takes effect at the next SQLExecDirect, which hands the value to the script; other attributes
  // are accepted and ignored.
  if (attribute == SQL_ATTR_QUERY_TIMEOUT) s->query_timeout = reinterpret_cast<SQLULEN>(value);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value,
                                 SQLINTEGER, SQLINTEGER* out_length) {
  auto* s = static_cast<Stmt*>(handle);
  s->diags.clear();
  if (attribute != SQL_ATTR_QUERY_TIMEOUT) return Fail(s, "HY092", "Invalid attribute");
  if (value) *static_cast<SQLULEN*>(value) = s->query_timeout;
  if (out_length) *out_length = sizeof(SQLULEN);
  return SQL_SUCCESS;
}

// Only records the binding; the value is read when the statement is executed, so the client may
// still change it until then. Binding a number again replaces the earlier entry. The SQL type,
// size and digits are not kept.
SQLRETURN SQL_API SQLBindParameter(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT io,
                                   SQLSMALLINT c_type, SQLSMALLINT, SQLULEN, SQLSMALLINT,
                                   SQLPOINTER data, SQLLEN length, SQLLEN* indicator) {
  auto* s = static_cast<Stmt*>(handle);
  s->diags.clear();
  s->params[number] = BoundParam{io, c_type, data, length, indicator};
  return SQL_SUCCESS;
}

// Runs a text through the script. The bound inputs are read from the client's memory, sd::Execute
// returns the whole batch at once, and the statement then stands on its first result, before the
// first row. Later results are reached with SQLMoreResults.
SQLRETURN SQL_API SQLExecDirect(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length) {
  auto* s = static_cast<Stmt*>(handle);
  s->diags.clear();
  std::string sql = length == SQL_NTS ? std::string(reinterpret_cast<char*>(text))
                                      : std::string(reinterpret_cast<char*>(text), length);
  std::vector<sd::ParamValue> params;
  for (const auto& [number, p] : s->params) {
    // Grows the list to the highest number seen, so numbers that are not bound leave default
    // entries: with 1 and 3 bound there are three values, the second one default. A pure output
    // parameter keeps a default entry too, as its memory holds no input.
    params.resize(std::max<size_t>(params.size(), number));
    if (p.io != SQL_PARAM_OUTPUT) {
      params[number - 1] = sd::ReadParam(p.c_type, p.data, p.indicator, s->dbc->settings.latin1);
    }
  }
  try {
    s->batch = sd::Execute(s->dbc->session, FromClient(s->dbc, sql), params,
                           static_cast<int>(s->query_timeout));
  } catch (const std::exception& e) {
    return Fail(s, "HY000", std::string("The test driver's script failed: ") + e.what());
  }
  s->executed = true;
  s->current = 0;
  s->row = -1;
  s->piece_column = 0;
  // Relies on a batch having at least one result, even for a statement that returns no rows.
  SQLRETURN rc = Enter(s->batch.results[0], s);
  // With a single result the return value is there at once; with more it is written only when
  // SQLMoreResults passes the last one.
  if (s->batch.results.size() == 1 && rc != SQL_ERROR) WriteReturnValue(s);
  return rc;
}

// Steps to the next result of the batch. With two results the first call enters the second one,
// and the next call writes the return value and gives SQL_NO_DATA.
SQLRETURN SQL_API SQLMoreResults(SQLHSTMT handle) {
  auto* s = static_cast<Stmt*>(handle);
  s->diags.clear();
  if (!s->executed) return SQL_NO_DATA;
  // Checked before moving on, so a lost link is reported as an error and not as the end of the
  // results.
  if (std::optional<sd::DiagRecord> lost = sd::LinkLost(s->dbc->session)) return Answer(s, lost);
  if (++s->current >= s->batch.results.size()) {
    WriteReturnValue(s);
    return SQL_NO_DATA;
  }
  // Row and column position belong to one result and start over with the next.
  s->row = -1;
  s->piece_column = 0;
  return Enter(s->batch.results[s->current], s);
}

// Gives 0 for a result without columns and also when there is no current result, so the client can
// tell there is nothing to fetch.
SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT* count) {
  auto* s = static_cast<Stmt*>(handle);
  s->diags.clear();
  const sd::Result* r = Current(s);
  *count = r ? static_cast<SQLSMALLINT>(r->columns.size()) : 0;
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT handle, SQLUSMALLINT number, SQLCHAR* name,
                                 SQLSMALLINT name_max, SQLSMALLINT* name_length,
                                 SQLSMALLINT* sql_type, SQLULEN* size, SQLSMALLINT* digits,
                                 SQLSMALLINT* nullable) {
  auto* s = static_cast<Stmt*>(handle);
  s->diags.clear();
  const sd::Result* r = Current(s);
  if (!r || number < 1 || number > r->columns.size()) return Fail(s, "07009", "Invalid column");
  const sd::ColumnInfo& c = r->columns[number - 1];
  if (sql_type) *sql_type = c.sql_type;
  // Size, digits and nullability are the same for each column; only the name and the SQL type come
  // from the result.
  if (size) *size = 8000;
  if (digits) *digits = 0;
  if (nullable) *nullable = SQL_NULLABLE;
  return PutSmallText(s, c.name, name, name_max, name_length);
}

// Text fields are answered through the text buffer, type codes through numeric. The concise and
// the verbose type give the same code.
SQLRETURN SQL_API SQLColAttribute(SQLHSTMT handle, SQLUSMALLINT number, SQLUSMALLINT field,
                                  SQLPOINTER text, SQLSMALLINT text_max, SQLSMALLINT* text_length,
                                  SQLLEN* numeric) {
  auto* s = static_cast<Stmt*>(handle);
  s->diags.clear();
  const sd::Result* r = Current(s);
  if (!r || number < 1 || number > r->columns.size()) return Fail(s, "07009", "Invalid column");
  const sd::ColumnInfo& c = r->columns[number - 1];
  switch (field) {
    case SQL_DESC_TYPE_NAME:
      return PutSmallText(s, c.type_name, text, text_max, text_length);
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
      return PutSmallText(s, c.name, text, text_max, text_length);
    case SQL_DESC_CONCISE_TYPE:
    case SQL_DESC_TYPE:
      if (numeric) *numeric = c.sql_type;
      return SQL_SUCCESS;
    default:
      return Fail(s, "HY091", "Invalid descriptor field identifier");
  }
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT handle) {
  auto* s = static_cast<Stmt*>(handle);
  s->diags.clear();
  const sd::Result* r = Current(s);
  // A result without columns has no cursor, so fetching from it is an error and not an empty set.
  if (!r || r->columns.empty()) return Fail(s, "24000", "Invalid cursor state");
  // Without this, reading the same column number in the new row would go on from the old offset or
  // report that no data is left.
  s->piece_column = 0;
  // With two rows the calls reach 0 and 1, and the third gives SQL_NO_DATA; row then lies past the
  // end, where SQLGetData refuses to read.
  if (static_cast<size_t>(++s->row) >= r->rows.size()) return SQL_NO_DATA;
  return SQL_SUCCESS;
}

// Hands out one cell of the current row, in pieces when the buffer is too small. Repeated calls
// for the same column continue at piece_offset; after the last piece they give SQL_NO_DATA, which
// ends a client's reading loop. Numbers and Null are delivered in a single call.
SQLRETURN SQL_API SQLGetData(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT c_type,
                             SQLPOINTER out, SQLLEN length, SQLLEN* indicator) {
  auto* s = static_cast<Stmt*>(handle);
  s->diags.clear();
  const sd::Result* r = Current(s);
  if (!r || s->row < 0 || static_cast<size_t>(s->row) >= r->rows.size() || number < 1 ||
      number > r->columns.size()) {
    return Fail(s, "07009", "Invalid descriptor index");
  }
  const std::optional<std::string>& cell = r->rows[static_cast<size_t>(s->row)][number - 1];
  // Turning to another column starts it at the beginning, so a column read earlier can be read
  // again after a different one.
  if (s->piece_column != number) {
    s->piece_column = number;
    s->piece_offset = 0;
  } else if (s->piece_offset == std::string::npos) {
    return SQL_NO_DATA;
  }
  // An empty optional is Null, told apart from an empty string by the indicator: SQL_NULL_DATA
  // here, 0 there.
  if (!cell) {
    if (indicator) *indicator = SQL_NULL_DATA;
    s->piece_offset = std::string::npos;
    return SQL_SUCCESS;
  }
  if (c_type == SQL_C_DOUBLE || c_type == SQL_C_SLONG) {
    if (c_type == SQL_C_DOUBLE) *static_cast<double*>(out) = std::stod(*cell);
    if (c_type == SQL_C_SLONG) *static_cast<SQLINTEGER*>(out) = std::stoi(*cell);
    // The indicator gives the size of the C type, not the length of the text: "42" read as
    // SQL_C_SLONG gives 42 and 4.
    if (indicator) *indicator = c_type == SQL_C_DOUBLE ? sizeof(double) : sizeof(SQLINTEGER);
    s->piece_offset = std::string::npos;
    return SQL_SUCCESS;
  }
  if (c_type != SQL_C_CHAR && c_type != SQL_C_DEFAULT && c_type != SQL_C_BINARY) {
    return Fail(s, "HY003", "Program type out of range");
  }
  const bool binary = c_type == SQL_C_BINARY;
  // Converted before it is cut, so the offset counts bytes as the client receives them; binary
  // data goes out unchanged.
  const std::string value = binary ? *cell : ToClient(s->dbc, *cell);
  const std::string rest = value.substr(s->piece_offset);
  // Text needs a byte for the NUL, binary data does not. Ten characters read through a 5-byte
  // buffer come as 4, 4 and 2, with 10, 6 and 2 in the indicator when short_pieces is off.
  const size_t room = static_cast<size_t>(std::max<SQLLEN>(length, 0)) - (binary ? 0 : 1);
  size_t n = std::min(rest.size(), room);
  // With room for 8 bytes a piece takes 4, or 3 when the fourth and fifth bytes form one
  // character. The last piece, which fits, is not shortened.
  if (n < rest.size() && s->dbc->settings.short_pieces && !binary) {
    // As a converting driver may: less than the room, never half a character.
    n = room / 2;
    while (n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, rest.data(), n);
  if (!binary) static_cast<char*>(out)[n] = '\0';
  if (n == rest.size()) {
    if (indicator) *indicator = static_cast<SQLLEN>(n);
    s->piece_offset = std::string::npos;
    return SQL_SUCCESS;
  }
  // The indicator tells what was left before this piece, or, with short_pieces, that the total is
  // unknown, so a client cannot size its buffer from it and must go on reading until the end.
  if (indicator)
    *indicator = s->dbc->settings.short_pieces ? SQL_NO_TOTAL : static_cast<SQLLEN>(rest.size());
  s->piece_offset += n;
  s->diags.push_back(sd::DiagRecord{"01004", 0, "String data, right truncated"});
  return SQL_SUCCESS_WITH_INFO;
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT, SQLLEN* count) {
  // ODBC's value for a row count that is not available.
  if (count) *count = -1;
  return SQL_SUCCESS;
}

// Reads one record, counted from 1, and leaves the list as it is, so the same record can be read
// repeatedly. A cut message gives SQL_SUCCESS_WITH_INFO but no record of its own, which would
// lengthen the list the client is walking through.
SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT message_max,
                                SQLSMALLINT* message_length) {
  auto* h = static_cast<Handle*>(handle);
  if (record < 1 || static_cast<size_t>(record) > h->diags.size()) return SQL_NO_DATA;
  const sd::DiagRecord& d = h->diags[static_cast<size_t>(record) - 1];
  // Five characters of SQLSTATE and the NUL.
  if (state) std::memcpy(state, d.state.c_str(), 6);
  if (native) *native = d.native;
  SQLLEN full = static_cast<SQLLEN>(d.message.size());
  if (message_length) *message_length = static_cast<SQLSMALLINT>(full);
  if (!message || message_max <= 0) return SQL_SUCCESS;
  size_t n = std::min(d.message.size(), static_cast<size_t>(message_max) - 1);
  std::memcpy(message, d.message.data(), n);
  message[n] = '\0';
  return n == d.message.size() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT record,
                                  SQLSMALLINT field, SQLPOINTER info, SQLSMALLINT info_max,
                                  SQLSMALLINT* info_length) {
  auto* h = static_cast<Handle*>(handle);
  // PutSmallText records a truncation on the handle it is given; this throwaway one takes that
  // record, so that reading diagnostics does not add to them.
  Handle scratch{h->type, {}};
  // A field of the header, not of a record, so it is answered before the record number is checked.
  if (field == SQL_DIAG_NUMBER) {
    if (info) *static_cast<SQLINTEGER*>(info) = static_cast<SQLINTEGER>(h->diags.size());
    return SQL_SUCCESS;
  }
  if (field == SQL_DIAG_RETURNCODE || field == SQL_DIAG_ROW_COUNT ||
      field == SQL_DIAG_CURSOR_ROW_COUNT || field == SQL_DIAG_DYNAMIC_FUNCTION_CODE) {
    return SQL_NO_DATA;
  }
  if (record < 1 || static_cast<size_t>(record) > h->diags.size()) return SQL_NO_DATA;
  const sd::DiagRecord& d = h->diags[static_cast<size_t>(record) - 1];
  switch (field) {
    case SQL_DIAG_SQLSTATE:
      return PutSmallText(&scratch, d.state, info, info_max, info_length);
    case SQL_DIAG_NATIVE:
      if (info) *static_cast<SQLINTEGER*>(info) = d.native;
      return SQL_SUCCESS;
    case SQL_DIAG_MESSAGE_TEXT:
      return PutSmallText(&scratch, d.message, info, info_max, info_length);
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN:
      // States beginning with "IM" are defined by ODBC itself, the others are attributed to the
      // ISO standard.
      return PutSmallText(&scratch, d.state.rfind("IM", 0) == 0 ? "ODBC 3.0" : "ISO 9075", info,
                          info_max, info_length);
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
      return PutSmallText(&scratch, "", info, info_max, info_length);
    default:
      return SQL_NO_DATA;
  }
}

}  // extern "C"
