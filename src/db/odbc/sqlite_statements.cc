/*
 * Run takes an entry for the text from Find and sends it either to RunKept, on the entry's own
 * prepared handle, or to RunFresh, on a spare one. RunFresh counts the runs and at the second
 * turns a suitable SELECT into a kept one. RunKept returns nothing when the engine's statement no
 * longer fits, and Run then falls back to RunFresh. Driver and engine are tied together by the SQL
 * text: the engine's statement behind a handle is found on the connection by it.
 */
#include "db/odbc/sqlite_statements.h"

#include <sqlite3.h>

#include <iterator>
#include <utility>

#include "db/odbc/odbc_values.h"

namespace mervox::db::odbc {
namespace {

// Texts longer than this are read for parameters and run afresh each time.
constexpr size_t kMaxKeptText = 16 * 1024;

std::string Key(const std::string& statement, const std::vector<std::string>& names) {
  // The length in front marks where the statement ends, whatever it contains: "SELECT 1" without
  // names gives "8:SELECT 1". The names belong to the key because the marker order kept in the
  // entry indexes into them.
  std::string key = std::to_string(statement.size()) + ':' + statement;
  for (const std::string& name : names) {
    key += '\0';
    key += name;
  }
  return key;
}

// A value of each class, the driver's guess of whose column type tells how it
// describes a column without a declared type: in the order of kClassOrder.
constexpr char kGuessProbe[] = "SELECT NULL, 1, 0.5, 'a', x'00'";
constexpr int kClassOrder[] = {SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB};

// The columns of engine that have no declared type.
std::vector<int> Undeclared(sqlite3_stmt* engine) {
  std::vector<int> out;
  for (int i = 0, n = sqlite3_column_count(engine); i < n; ++i) {
    if (!sqlite3_column_decltype(engine, i)) out.push_back(i);
  }
  return out;
}

// The engine's names and declared types of the columns of engine, in turn.
std::vector<std::string> Shape(sqlite3_stmt* engine) {
  std::vector<std::string> shape;
  for (int i = 0, n = sqlite3_column_count(engine); i < n; ++i) {
    const char* name = sqlite3_column_name(engine, i);
    const char* declared = sqlite3_column_decltype(engine, i);
    // Two strings per column, empty for a missing one, so that shapes compare position by
    // position: a column a INTEGER followed by an expression x+1 gives {"a", "INTEGER", "x+1",
    // ""}.
    shape.emplace_back(name ? name : "");
    shape.emplace_back(declared ? declared : "");
  }
  return shape;
}

}  // namespace

SqliteStatements::SqliteStatements(SQLHDBC dbc, const Redactor& redactor,
                                   sqlite::SessionHooks* hooks, bool watch_rows)
    : dbc_(dbc), redactor_(redactor), hooks_(hooks), watch_rows_(watch_rows) {}

SqliteStatements::~SqliteStatements() { Clear(); }

void SqliteStatements::Clear() noexcept {
  by_key_.clear();
  lru_.clear();
  spares_.clear();
}

ResultRows SqliteStatements::Run(const std::string& statement,
                                 const std::vector<std::string>& names,
                                 const std::vector<Parameter>& params, bool used) {
  if (statement.size() > kMaxKeptText) {
    Entry once;
    once.positional = ToPositional(statement, names);
    if (once.positional.error) throw OdbcError(kDbErrStatement, *once.positional.error);
    once.runs = 2;  // never kept
    return RunFresh(once, statement, params, used);
  }
  Entry& e = Find(statement, names);
  if (e.handle) {
    // When the kept handle had to be dropped, Drop has set runs to 1, so the RunFresh below
    // prepares the text and can keep it again at once.
    if (std::optional<ResultRows> rows = RunKept(e, params)) return std::move(*rows);
  }
  return RunFresh(e, statement, params, used);
}

SqliteStatements::Entry& SqliteStatements::Find(const std::string& statement,
                                                const std::vector<std::string>& names) {
  std::string key = Key(statement, names);
  auto it = by_key_.find(key);
  if (it != by_key_.end()) {
    // Splicing moves the list node without copying it, so the iterators in by_key_ and references
    // to the entry stay valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->second;
  }
  PositionalStatement positional = ToPositional(statement, names);
  // Thrown before anything is inserted, so a text with an undeclared parameter leaves no entry
  // behind.
  if (positional.error) throw OdbcError(kDbErrStatement, *positional.error);
  lru_.emplace_front(key, Entry());
  lru_.front().second.positional = std::move(positional);
  by_key_.emplace(std::move(key), lru_.begin());
  if (lru_.size() > kEntries) {
    // The map entry goes first, because its key is read from the list node that the next line
    // destroys.
    by_key_.erase(lru_.back().first);
    lru_.pop_back();  // frees its handle
  }
  return lru_.front().second;
}

void SqliteStatements::Bind(const Entry& e, const std::vector<Parameter>& params,
                            ParameterBuffers* buffers) {
  // The order holds indexes into names, so params must run parallel to names: order {1, 0, 1}
  // binds params[1], params[0], params[1].
  for (size_t k : e.positional.order) buffers->BindInput(params[k]);
}

std::optional<ResultRows> SqliteStatements::RunKept(Entry& e,
                                                    const std::vector<Parameter>& params) {
  Statement& st = *e.handle;
  ParameterBuffers buffers(st.handle(), Dialect::kSqlite, &redactor_);
  ResultRows rows;
  // Undeclared columns take the classes of the run's first row.
  struct Watch {
    SqliteStatements* self;
    bool on;
    // Runs on every way out, exceptions included: the hook must not outlive this run, as
    // watched_columns_ points into the entry.
    ~Watch() {
      if (!on) return;
      sqlite3_trace_v2(self->hooks_->db(), 0, nullptr, nullptr);
      self->watched_ = nullptr;
      self->watched_columns_ = nullptr;
    }
  } watch{this, !e.undeclared.empty()};
  if (watch.on) {
    watched_ = e.engine;
    watched_columns_ = &e.undeclared;
    // A run without rows never reaches OnTrace's noting, so its undeclared columns are described
    // as for NULL.
    first_row_.assign(e.undeclared.size(), SQLITE_NULL);
    row_seen_ = false;
    sqlite3_trace_v2(hooks_->db(), SQLITE_TRACE_ROW, &SqliteStatements::OnTrace, this);
  }
  try {
    Bind(e, params, &buffers);
    hooks_->BeginStatement();
    st.Execute();
    hooks_->EndStatement();
    if (watch.on) {
      // The classes are read after Execute and before the rows are fetched, so OnTrace must have
      // seen the first row by now.
      const std::vector<Column> columns = ColumnsOfRun(e, first_row_);
      rows = st.ReadAllResults(/*first_only=*/true, &columns);
    } else {
      rows = st.ReadAllResults(/*first_only=*/true, &e.columns);
    }
  } catch (...) {
    // Asked before Drop, which clears the engine pointer and the shape that Stale compares with.
    const bool stale = Stale(e);
    Drop(e);
    if (stale) return std::nullopt;  // its statement had changed: run it afresh
    throw;
  }
  st.Close();
  // The engine prepares a statement again while stepping it, so a schema change shows only after
  // the run; the rows just read are then thrown away.
  if (Stale(e)) {
    Drop(e);
    return std::nullopt;
  }
  if (rows.names.size() == e.names.size()) rows.names = e.names;
  return rows;
}

ResultRows SqliteStatements::RunFresh(Entry& e, const std::string& statement,
                                      const std::vector<Parameter>& params, bool used) {
  const std::string& text = e.positional.text;
  // If anything below throws, the handle is freed with st, not given back, so the spares hold only
  // handles that finished their run and were closed.
  std::unique_ptr<Statement> st = TakeSpare();
  ParameterBuffers buffers(st->handle(), Dialect::kSqlite, &redactor_);
  Bind(e, params, &buffers);
  // The second run prepares, so that a SELECT can stay prepared on its handle.
  const bool prepare = e.runs == 1;
  hooks_->BeginStatement();
  if (prepare) {
    st->Prepare(text);
    st->Execute();
  } else {
    st->ExecDirect(text);
  }
  hooks_->EndStatement();
  ResultRows rows = st->ReadAllResults(/*first_only=*/true);
  // Reached only after the results were read, so a failed run does not count.
  if (e.runs < 2) ++e.runs;
  sqlite3_stmt* engine = rows.has_columns ? EngineStatement(text) : nullptr;
  const bool keep = prepare && engine && Keepable(engine);
  // A kept SELECT needs its names even if this result is not used, since a later run may return
  // them.
  if (rows.has_columns && (used || keep)) {
    std::vector<std::string> names = EngineNames(engine, statement, text);
    if (names.size() == rows.names.size()) rows.names = std::move(names);
  }
  st->Close();
  if (!keep) {
    GiveSpare(std::move(st));
    return rows;
  }
  e.handle = std::move(st);
  e.columns = rows.columns;
  e.names = rows.names;
  e.declared = Shape(engine);
  e.undeclared = Undeclared(engine);
  e.engine = engine;
  // The counter is read without resetting it (last argument 0) and serves as the baseline for
  // Stale.
  e.reprepared = sqlite3_stmt_status(engine, SQLITE_STMTSTATUS_REPREPARE, 0);
  return rows;
}

bool SqliteStatements::Stale(Entry& e) {
  // The driver may have finalized its statement (it does so in its step mode).
  sqlite3_stmt* live = nullptr;
  // Only addresses are compared, as e.engine may point to a finalized statement and must not be
  // handed to the engine before it is found in the list.
  while ((live = sqlite3_next_stmt(hooks_->db(), live)) && live != e.engine) {
  }
  const char* sql = live ? sqlite3_sql(live) : nullptr;
  // A new statement may have been given the old one's address, so the text must match as well.
  if (!sql || e.positional.text != sql) return true;
  const int reprepared = sqlite3_stmt_status(live, SQLITE_STMTSTATUS_REPREPARE, 0);
  if (reprepared == e.reprepared) return false;
  // Prepared again after a schema change: the driver's description of the
  // columns is that of the first prepare.
  if (Shape(live) != e.declared) return true;
  // The columns are unchanged, so the new count becomes the baseline and the next run skips
  // comparing shapes.
  e.reprepared = reprepared;
  return false;
}

bool SqliteStatements::Keepable(sqlite3_stmt* engine) {
  if (sqlite3_column_count(engine) == 0 || !sqlite3_stmt_readonly(engine) ||
      sqlite3_stmt_isexplain(engine)) {
    return false;
  }
  if (Undeclared(engine).empty()) return true;
  if (!watch_rows_) return false;
  if (!guesses_learned_) {
    // Set before the probe, so that a failed one is not tried again; guesses_ then stays empty and
    // the answer below is no.
    guesses_learned_ = true;
    try {
      std::unique_ptr<Statement> st = TakeSpare();
      st->ExecDirect(kGuessProbe);
      ResultRows probe = st->ReadAllResults(/*first_only=*/true);
      st->Close();
      GiveSpare(std::move(st));
      if (probe.columns.size() == std::size(kClassOrder)) {
        // Indexed directly by class, of which SQLITE_NULL (5) is the highest; index 0 stays
        // unused.
        guesses_.resize(SQLITE_NULL + 1);
        for (size_t i = 0; i < std::size(kClassOrder); ++i) {
          guesses_[kClassOrder[i]] = probe.columns[i];
        }
      }
    } catch (...) {
      // Not learned: such statements are prepared for each run.
    }
  }
  return !guesses_.empty();
}

std::vector<Column> SqliteStatements::ColumnsOfRun(const Entry& e,
                                                   const std::vector<int>& classes) const {
  std::vector<Column> columns = e.columns;
  for (size_t k = 0; k < e.undeclared.size() && k < classes.size(); ++k) {
    const size_t i = static_cast<size_t>(e.undeclared[k]);
    const int c = classes[k];
    if (i >= columns.size() || c < 0 || static_cast<size_t>(c) >= guesses_.size()) continue;
    // With undeclared {2} and classes {SQLITE_TEXT}, column 2 takes the type the driver gave 'a'
    // in the probe; the other columns keep their description.
    columns[i].sql_type = guesses_[c].sql_type;
    columns[i].declared = guesses_[c].declared;
  }
  return columns;
}

int SqliteStatements::OnTrace(unsigned type, void* self, void* stmt, void*) {
  auto* s = static_cast<SqliteStatements*>(self);
  // The hook is set for the whole connection, so rows of other statements arrive here too and are
  // passed over, as are later rows of the watched one.
  if (type != SQLITE_TRACE_ROW || stmt != s->watched_ || s->row_seen_) return 0;
  s->row_seen_ = true;
  auto* engine = static_cast<sqlite3_stmt*>(stmt);
  const int n = sqlite3_column_count(engine);
  for (size_t k = 0; k < s->watched_columns_->size(); ++k) {
    const int i = (*s->watched_columns_)[k];
    if (i < n) s->first_row_[k] = sqlite3_column_type(engine, i);
  }
  return 0;
}

// The entry keeps its place and its parsed text; only what belongs to the prepared handle goes.
void SqliteStatements::Drop(Entry& e) noexcept {
  e.handle.reset();
  e.runs = 1;  // prepared at its next run
  e.columns.clear();
  e.names.clear();
  e.declared.clear();
  e.undeclared.clear();
  e.engine = nullptr;
}

sqlite3_stmt* SqliteStatements::EngineStatement(const std::string& text) const {
  for (sqlite3_stmt* s = sqlite3_next_stmt(hooks_->db(), nullptr); s;
       s = sqlite3_next_stmt(hooks_->db(), s)) {
    const char* sql = sqlite3_sql(s);
    if (sql && text == sql) return s;
  }
  return nullptr;
}

std::vector<std::string> SqliteStatements::EngineNames(sqlite3_stmt* engine,
                                                       const std::string& statement,
                                                       const std::string& text) {
  if (engine) {
    std::vector<std::string> names;
    bool marker = false;
    for (int i = 0, n = sqlite3_column_count(engine); i < n; ++i) {
      const char* name = sqlite3_column_name(engine, i);
      names.emplace_back(name ? name : "");
      marker = marker || names.back().find('?') != std::string::npos;
    }
    // For "SELECT @ref" the driver got "SELECT ?", so the engine's name has the marker and the
    // named text must be asked. If both texts are equal nothing was replaced, and a "?" truly
    // belongs to the name.
    if (!marker || text == statement) return names;
  }
  return hooks_->ColumnNames(statement);
}

std::unique_ptr<Statement> SqliteStatements::TakeSpare() {
  if (spares_.empty()) return std::make_unique<Statement>(dbc_, Dialect::kSqlite, redactor_);
  std::unique_ptr<Statement> st = std::move(spares_.back());
  spares_.pop_back();
  return st;
}

void SqliteStatements::GiveSpare(std::unique_ptr<Statement> st) noexcept {
  // A surplus handle is freed with the parameter st on return.
  if (spares_.size() >= kSpares) return;
  try {
    spares_.push_back(std::move(st));
  } catch (...) {
    // Out of memory: the handle is simply freed.
  }
}

}  // namespace mervox::db::odbc
