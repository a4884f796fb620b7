/*
 * Plays a SQL database server inside the test process, answering statements from a JSON script
 * instead of running them. Every entry point rereads the script from disk, then takes the one
 * process-wide mutex where it touches session or lock state, so a test can change the script
 * between calls. Execute checks the link, picks the first unspent rule whose text occurs in the
 * SQL, applies its effects (locks, commit, doom, lost link) and then builds the results with
 * placeholders filled in. Sessions meet only through the shared lock tables, and EndLocked is the
 * one place where a session's locks are released. Login must come first, since it assigns the id
 * that lock ownership relies on.
 */
#include "support/script_driver/server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

namespace mervox::testing::script_driver {
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// What the server keeps between connections of this process.
struct Shared {
  // Guards the fields below and also the log file, because Log is called only while it is held;
  // lines from different sessions therefore don't mix.
  std::mutex mutex;
  std::condition_variable changed;
  // A lock has one holder at a time, and that session may take it again. Application locks share
  // this map under the prefix "applock:".
  std::map<std::string, int> holders;  // lock -> session id
  std::map<int, std::string> waiting;  // session id -> lock it waits for
  // The counts belong to the process, not the session, so reconnecting doesn't make a spent rule
  // usable again.
  std::map<std::string, int> used;     // rule key -> times applied
  int next_id = 0;
};

Shared& TheShared() {
  // Never deleted, so a session closed during static destruction still finds a live mutex.
  static Shared* shared = new Shared();  // used until the process ends
  return *shared;
}

// A missing file gives an empty object, which makes the readers fall back to their defaults.
json Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return json::object();
  return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Upper-casing byte by byte keeps the length, so the returned offset is also valid in the original
// haystack.
size_t FindNoCase(const std::string& haystack, const std::string& needle, size_t from = 0) {
  return Upper(haystack).find(Upper(needle), from);
}

// Appends one line per event, flattening line breaks so that multi-line SQL stays on one line.
// Without a "log" entry in the script it does nothing.
void Log(const json& script, const Session& s, const std::string& event) {
  if (!script.contains("log")) return;
  std::ofstream out(script["log"].get<std::string>(), std::ios::app);
  std::string line = event;
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::replace(line.begin(), line.end(), '\r', ' ');
  out << "c" << s.id << " " << line << "\n";
}

DiagRecord Record(std::string state, int native, std::string message) {
  return DiagRecord{std::move(state), native, std::move(message)};
}

Batch ErrorBatch(DiagRecord record) {
  Batch b;
  b.results.push_back(Result{SQL_ERROR, {std::move(record)}, {}, {}});
  return b;
}

// Ends s's transaction; the caller holds the mutex.
void EndLocked(Shared& sh, const json& script, Session& s, bool commit) {
  for (const std::string& sql : s.pending) {
    Log(script, s, std::string(commit ? "committed: " : "rolled back: ") + sql);
  }
  s.pending.clear();
  s.trancount = 0;
  s.xact_state = 0;
  // Drops every lock of this session, whether it came from a "lock:" effect or an application
  // lock; erase returns the next iterator, so the loop doesn't advance past it.
  for (auto it = sh.holders.begin(); it != sh.holders.end();) {
    it = it->second == s.id ? sh.holders.erase(it) : std::next(it);
  }
  // Wakes the sessions waiting in Acquire so they can try again at once.
  sh.changed.notify_all();
}

// The link counts as lost once the script's generation is higher than the one noted at login. For
// example, a session that logged in at 0 dies when the script says 1, while a new login notes 1
// and works. The loss rolls back the open transaction once, and dead stays set, so later calls get
// the same error.
std::optional<DiagRecord> CheckLink(Shared& sh, const json& script, Session& s) {
  if (!s.dead && script.value("generation", 0) > s.generation) {
    s.dead = true;
    Log(script, s, "link lost");
    EndLocked(sh, script, s, /*commit=*/false);
  }
  if (!s.dead) return std::nullopt;
  return Record("08S01", 20004, "Communication link failure: read from the server failed");
}

// Takes lock name for s, waiting as a server does; an error record when the
// wait ends without it (the caller holds the mutex through lk).
std::optional<DiagRecord> Acquire(Shared& sh, std::unique_lock<std::mutex>& lk, const json& script,
                                  Session& s, const std::string& name, int timeout_ms,
                                  int query_timeout_s) {
  const auto start = Clock::now();
  const int cap_ms = script.value("wait_cap_ms", 15000);
  for (;;) {
    // Looked up afresh on each pass, because the mutex is released during the wait below and other
    // sessions may have changed both maps.
    auto held = sh.holders.find(name);
    if (held == sh.holders.end() || held->second == s.id) {
      sh.holders[name] = s.id;
      sh.waiting.erase(s.id);
      return std::nullopt;
    }
    // The holder waits for a lock of s: s is the victim.
    auto theirs = sh.waiting.find(held->second);
    // Finds cycles of two sessions. Say session 1 holds A and waits for B, and session 2, holding
    // B, asks for A: the holder of A is 1, 1 waits for B, and B belongs to 2, so 2 is the victim.
    // The check runs before the session enters itself as waiting, so just one of the two is
    // chosen. Longer cycles end through a timeout or the cap.
    if (theirs != sh.waiting.end()) {
      auto mine = sh.holders.find(theirs->second);
      if (mine != sh.holders.end() && mine->second == s.id) {
        sh.waiting.erase(s.id);
        Log(script, s, "deadlock victim: " + name);
        return Record("40001", 1205,
                      "Transaction (Process ID " + std::to_string(s.id) +
                          ") was deadlocked on lock resources with another process and has been "
                          "chosen as the deadlock victim. Rerun the transaction.");
      }
    }
    // Logged once per wait, not on every pass.
    if (sh.waiting[s.id] != name) {
      sh.waiting[s.id] = name;
      Log(script, s, "wait: " + name);
    }
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::optional<DiagRecord> end;
    // A negative timeout means no lock timeout, and 0 gives up on the first pass if the lock is
    // taken. If several limits have passed, the lock timeout wins over the query timeout, and that
    // over the cap.
    if (timeout_ms >= 0 && waited >= timeout_ms) {
      end = Record("HY000", 1222, "Lock request time out period exceeded.");
    } else if (query_timeout_s > 0 && waited >= query_timeout_s * 1000) {
      end = Record("HYT00", 0, "Query timeout expired");
    } else if (waited >= cap_ms) {
      end = Record("HY000", 0, "The test driver's wait cap passed: nothing would end this wait.");
    }
    if (end) {
      sh.waiting.erase(s.id);
      Log(script, s, "wait ended: " + end->message);
      return end;
    }
    // Releases the mutex so the holder can run and free the lock. The short limit brings the loop
    // back even without a notification, which is how the time limits get noticed.
    sh.changed.wait_for(lk, std::chrono::milliseconds(20));
  }
}

// The text of the first N'...' literal at or after pos in sql.
std::string UnicodeLiteral(const std::string& sql, size_t pos) {
  // A pos of npos finds nothing and gives an empty text, so callers can pass on the result of a
  // failed search unchecked.
  size_t open = FindNoCase(sql, "N'", pos);
  if (open == std::string::npos) return "";
  size_t close = sql.find('\'', open + 2);
  return close == std::string::npos ? "" : sql.substr(open + 2, close - open - 2);
}

// The integer after "key" and an optional '=' in sql, or fallback.
int NumberAfter(const std::string& sql, const std::string& key, int fallback) {
  // "SET LOCK_TIMEOUT -1" gives -1 and "@LockTimeout = 500" gives 500. If a variable or parameter
  // marker follows the key, there are no digits and the fallback is returned.
  size_t at = FindNoCase(sql, key);
  if (at == std::string::npos) return fallback;
  size_t p = at + key.size();
  while (p < sql.size() && (std::isspace(static_cast<unsigned char>(sql[p])) || sql[p] == '=')) ++p;
  size_t end = p;
  if (end < sql.size() && sql[end] == '-') ++end;
  while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end]))) ++end;
  return end > p ? std::stoi(sql.substr(p, end - p)) : fallback;
}

// Holds references only, so it must not outlive the call that builds it, and the caller must hold
// the mutex while it is used.
struct Context {
  Shared& sh;
  Session& s;
  const std::string& sql;
  const std::vector<ParamValue>& params;
};

// The value of one placeholder name; nullopt for a Null parameter.
std::optional<std::string> Placeholder(const Context& c, const std::string& name) {
  auto param = [&](size_t prefix) -> const ParamValue* {
    // Parameters are numbered from 1, so "param:1" reads params[0]; a number out of range gives a
    // null pointer.
    size_t n = static_cast<size_t>(std::stoi(name.substr(prefix)));
    return n >= 1 && n <= c.params.size() ? &c.params[n - 1] : nullptr;
  };
  if (name == "trancount") return std::to_string(c.s.trancount);
  if (name == "xact_state") return std::to_string(c.s.xact_state);
  if (name == "applock_status") return std::to_string(c.s.applock_status);
  if (name == "conn") return std::to_string(c.s.id);
  if (name == "applock_mode") {
    size_t at = FindNoCase(c.sql, "APPLOCK_MODE(");
    // The resource is the first N'...' literal after the first comma that follows "APPLOCK_MODE(".
    std::string resource =
        at == std::string::npos ? "" : UnicodeLiteral(c.sql, c.sql.find(',', at));
    auto held = c.sh.holders.find("applock:" + resource);
    return held != c.sh.holders.end() && held->second == c.s.id ? "Exclusive" : "NoLock";
  }
  if (name.rfind("param_ctype:", 0) == 0) {
    const ParamValue* p = param(12);
    return p ? p->c_type : "none";
  }
  if (name.rfind("param:", 0) == 0) {
    const ParamValue* p = param(6);
    return p ? p->text : std::nullopt;
  }
  if (name.rfind("attr:", 0) == 0) {
    // The name is upper-cased before the lookup, so attrs must have upper-case keys.
    auto it = c.s.attrs.find(Upper(name.substr(5)));
    return it == c.s.attrs.end() ? "" : it->second;
  }
  // An unknown name is put back with its braces, so other text in braces passes through unchanged.
  return "{" + name + "}";
}

// A text that is one placeholder and nothing else can yield a real null; inside longer text a null
// becomes the word NULL. With a Null first parameter, "{param:1}" gives nullopt but "v={param:1}"
// gives "v=NULL". An opening brace without a closing one is copied as it is.
std::optional<std::string> Expand(const Context& c, const std::string& text) {
  if (text.size() > 2 && text.front() == '{' && text.back() == '}' &&
      text.find('{', 1) == std::string::npos) {
    return Placeholder(c, text.substr(1, text.size() - 2));
  }
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
    if (close == std::string::npos) {
      out += text[i++];
      continue;
    }
    out += Placeholder(c, text.substr(i + 1, close - i - 1)).value_or("NULL");
    i = close + 1;
  }
  return out;
}

ColumnInfo ColumnOf(const json& j) {
  static const std::map<std::string, SQLSMALLINT> kTypes = {{"int", SQL_INTEGER},
                                                            {"smallint", SQL_SMALLINT},
                                                            {"bit", SQL_BIT},
                                                            {"numeric", SQL_NUMERIC},
                                                            {"money", SQL_DECIMAL},
                                                            {"float", SQL_DOUBLE},
                                                            {"datetime", SQL_TYPE_TIMESTAMP},
                                                            {"varchar", SQL_VARCHAR},
                                                            {"nvarchar", SQL_WVARCHAR},
                                                            {"text", SQL_LONGVARCHAR},
                                                            {"ntext", SQL_WLONGVARCHAR}};
  ColumnInfo c;
  c.name = j.value("name", "");
  c.type_name = j.value("type", "varchar");
  auto t = kTypes.find(c.type_name);
  // An unlisted type is reported as SQL_VARCHAR but keeps its own type name.
  c.sql_type = t == kTypes.end() ? SQL_VARCHAR : t->second;
  return c;
}

SQLRETURN ReturnCode(const std::string& rc) {
  if (rc == "info") return SQL_SUCCESS_WITH_INFO;
  if (rc == "error") return SQL_ERROR;
  return SQL_SUCCESS;
}

Result ResultOf(const Context& c, const json& j) {
  Result r;
  r.rc = ReturnCode(j.value("rc", "success"));
  for (const json& d : j.value("diag", json::array())) {
    r.diags.push_back(Record(d.value("state", "01000"), d.value("native", 0),
                             Expand(c, d.value("message", "")).value_or("")));
  }
  for (const json& col : j.value("columns", json::array())) r.columns.push_back(ColumnOf(col));
  for (const json& row : j.value("rows", json::array())) {
    std::vector<std::optional<std::string>> values;
    for (const json& v : row) {
      // Cells must be JSON strings or null, so a number is written as "42" in the script; get
      // throws on other types.
      values.push_back(v.is_null() ? std::nullopt : Expand(c, v.get<std::string>()));
    }
    r.rows.push_back(std::move(values));
  }
  return r;
}

// The first rule of script for sql that is not spent (counted as used), or null.
const json* FindRule(Shared& sh, const Session& s, const json& script, const std::string& sql) {
  if (!script.contains("rules")) return nullptr;
  const json& rules = script.at("rules");
  for (size_t i = 0; i < rules.size(); ++i) {
    const json& rule = rules[i];
    std::string match = rule.value("match", "");
    if (FindNoCase(sql, match) == std::string::npos) continue;
    if (rule.contains("times")) {
      // The rule's position is part of the key, so two rules with the same match count separately.
      int& used = sh.used[s.script + "#" + std::to_string(i) + "#" + match];
      if (used >= rule["times"].get<int>()) continue;
      ++used;
    }
    return &rule;
  }
  return nullptr;
}

}  // namespace

DriverSettings Settings(const std::string& script_path) {
  json script = Load(script_path);
  DriverSettings out;
  out.dbms_name = script.value("dbms_name", out.dbms_name);
  out.dbms_ver = script.value("dbms_ver", out.dbms_ver);
  out.latin1 = script.value("client_charset", "") == "ISO-8859-1";
  out.short_pieces = script.value("short_pieces", false);
  out.query_timeout_s = script.value("query_timeout_s", 0);
  return out;
}

std::optional<DiagRecord> Login(Session& s) {
  Shared& sh = TheShared();
  json script = Load(s.script);
  std::lock_guard<std::mutex> lock(sh.mutex);
  // A refused login uses up an id too, so ids are never given out twice.
  s.id = ++sh.next_id;
  s.generation = script.value("generation", 0);
  if (script.contains("login_error") && script["login_error"].is_object()) {
    const json& e = script["login_error"];
    std::vector<ParamValue> none;
    Context c{sh, s, "", none};
    Log(script, s, "login refused");
    return Record(e.value("state", "28000"), e.value("native", 18456),
                  Expand(c, e.value("message", "Login failed.")).value_or(""));
  }
  Log(script, s, "connect");
  return std::nullopt;
}

void Logout(Session& s) {
  Shared& sh = TheShared();
  json script = Load(s.script);
  std::lock_guard<std::mutex> lock(sh.mutex);
  // Closing a session with an open transaction rolls it back and frees its locks for others.
  EndLocked(sh, script, s, /*commit=*/false);
  Log(script, s, "disconnect");
}

// Not a pure query: finding the loss also rolls back the session's transaction.
std::optional<DiagRecord> LinkLost(Session& s) {
  Shared& sh = TheShared();
  json script = Load(s.script);
  std::lock_guard<std::mutex> lock(sh.mutex);
  return CheckLink(sh, script, s);
}

Batch Execute(Session& s, const std::string& sql, const std::vector<ParamValue>& params,
              int query_timeout_s) {
  Shared& sh = TheShared();
  json script = Load(s.script);
  std::unique_lock<std::mutex> lk(sh.mutex);
  if (std::optional<DiagRecord> lost = CheckLink(sh, script, s)) return ErrorBatch(*lost);
  Log(script, s, "exec: " + sql);
  // The setting lasts for the session; a statement that doesn't name it passes the current value
  // through as the fallback.
  s.lock_timeout_ms = NumberAfter(sql, "SET LOCK_TIMEOUT", s.lock_timeout_ms);
  const json* rule = FindRule(sh, s, script, sql);
  // Marks statements that open no implicit transaction and are still accepted in a doomed one, as
  // a rollback must be.
  const bool no_tran = rule && rule->value("no_tran", false);
  if (s.implicit && s.trancount == 0 && !no_tran) {
    s.trancount = 1;
    s.xact_state = 1;
  }
  if (s.xact_state == -1 && !no_tran) {
    return ErrorBatch(Record("25000", 3930,
                             "The current transaction cannot be committed and cannot support "
                             "operations that write to the log file. Roll back the transaction."));
  }
  // Added before the effects run, so a commit or rollback among them logs this statement as well.
  if (s.trancount > 0) s.pending.push_back(sql);
  Context c{sh, s, sql, params};
  const json effects = rule ? rule->value("effects", json::array()) : json::array();
  for (const json& e : effects) {
    const std::string effect = e.get<std::string>();
    std::optional<DiagRecord> failed;
    if (effect.rfind("lock:", 0) == 0) {
      // Acquire releases the mutex while it waits, so other sessions' state may differ afterwards.
      failed = Acquire(sh, lk, script, s, effect.substr(5), s.lock_timeout_ms, query_timeout_s);
    } else if (effect == "applock") {
      const std::string resource = UnicodeLiteral(sql, FindNoCase(sql, "@Resource"));
      const int timeout = NumberAfter(sql, "@LockTimeout", s.lock_timeout_ms);
      std::optional<DiagRecord> refused =
          Acquire(sh, lk, script, s, "applock:" + resource, timeout, query_timeout_s);
      // A refused application lock is a status, not a failed statement: 0 is granted, -3 a
      // deadlock and -1 any other refusal. The results are still returned and can show it through
      // {applock_status}.
      s.applock_status = !refused ? 0 : refused->native == 1205 ? -3 : -1;
      if (refused && refused->native == 1205) EndLocked(sh, script, s, /*commit=*/false);
    } else if (effect == "commit" || effect == "rollback") {
      EndLocked(sh, script, s, effect == "commit");
    } else if (effect == "doom") {
      s.xact_state = -1;
    } else if (effect == "die") {
      s.dead = true;
      EndLocked(sh, script, s, /*commit=*/false);
      failed = Record("08S01", 20004, "Communication link failure: read from the server failed");
    }
    if (failed) {
      // A deadlock ends the whole transaction, which frees the lock the other session waits for.
      // Other failures, such as a lock timeout, leave an open transaction and its locks in place.
      if (failed->native == 1205) EndLocked(sh, script, s, /*commit=*/false);
      if (s.trancount == 0) EndLocked(sh, script, s, /*commit=*/false);  // statement locks
      return ErrorBatch(*failed);
    }
  }
  Batch batch;
  for (const json& r : rule ? rule->value("results", json::array()) : json::array()) {
    // Built after the effects but before the statement's locks are released, so {trancount} shows
    // 0 after a commit effect, and {applock_mode} still sees a lock taken by this statement.
    batch.results.push_back(ResultOf(c, r));
  }
  if (batch.results.empty()) batch.results.emplace_back();
  if (rule && rule->contains("return_value"))
    batch.return_value = (*rule)["return_value"].get<int>();
  // Outside a transaction the statement stands alone: it is logged directly rather than through
  // pending, and its locks go when it ends.
  if (s.trancount == 0) {
    const bool failed = std::any_of(batch.results.begin(), batch.results.end(),
                                    [](const Result& r) { return r.rc == SQL_ERROR; });
    Log(script, s, std::string(failed ? "failed: " : "committed: ") + sql);
    EndLocked(sh, script, s, /*commit=*/true);  // releases the statement's locks
  }
  return batch;
}

std::optional<DiagRecord> SetAutocommit(Session& s, bool on) {
  Shared& sh = TheShared();
  json script = Load(s.script);
  std::lock_guard<std::mutex> lock(sh.mutex);
  if (std::optional<DiagRecord> lost = CheckLink(sh, script, s)) return lost;
  // Turning autocommit on commits open work. Turning it off starts nothing yet; the next Execute
  // opens the transaction.
  if (on && s.trancount > 0) EndLocked(sh, script, s, /*commit=*/true);
  s.implicit = !on;
  Log(script, s, std::string("autocommit ") + (on ? "on" : "off"));
  return std::nullopt;
}

std::optional<DiagRecord> EndTransaction(Session& s, bool commit) {
  Shared& sh = TheShared();
  json script = Load(s.script);
  std::lock_guard<std::mutex> lock(sh.mutex);
  if (std::optional<DiagRecord> lost = CheckLink(sh, script, s)) return lost;
  Log(script, s, commit ? "end: commit" : "end: rollback");
  // As IF @@TRANCOUNT > 0 COMMIT: one level of a nested transaction.
  if (commit && s.trancount > 1) {
    // Locks and pending statements stay until the last level ends: a count of 2 drops to 1 and
    // nothing is released. A rollback skips this branch and ends all levels at once.
    --s.trancount;
  } else if (s.trancount > 0) {
    EndLocked(sh, script, s, commit);
  }
  return std::nullopt;
}

}  // namespace mervox::testing::script_driver
