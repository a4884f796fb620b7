// Report.LoadReport on reports of 10, 100 and 1,000 parameter definitions, with
// one page instance that holds a saved value for every one of them (so every
// saved row replaces its default at the end of the set), side by side with:
//   - the floor: the same procedure bodies, as the dialect adapted them,
//     prepared once on a bare sqlite3 connection and run in the same order with
//     the same arguments (the report row, its page instances, each page
//     instance's row, the defaults and the saved rows each with its definition
//     lookup, the definitions), every column read into plain structs held in a
//     vector with a hash index by definition reference;
//   - Report.CreateNewPageInstance on the same reports (load, insert, reload of
//     the new page instance and a save of every page instance with all its
//     parameters); the page instance it adds is deleted again between
//     iterations, outside the timing.
// At the end the program prints how LoadReport grows from 100 to 1,000
// parameters and its ratio to the floor at each size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "mervox/db/connection.h"
#include "mervox/page_context.h"
#include "mervox/reports/report.h"
#include "ratio_reporter.h"

namespace {

using namespace mervox;

// Sizes with a seeded report; a benchmark argument outside this list would ask for a report that
// does not exist. The first entry is also the report that RecordedBodies loads.
constexpr int kSizes[] = {10, 100, 1000};
// The report of n parameters: report and page instance 9000 + n, definitions
// and saved rows numbered from Base(n).
int16_t ReportOf(int n) { return static_cast<int16_t>(9000 + n); }
// A report takes the n numbers from 10000 + 10n upwards, so the three ranges stay apart: 10100 to
// 10109, 11000 to 11099 and 20000 to 20999. A new size must not overlap these, as the numbers are
// keys in shared tables.
int Base(int n) { return 10000 + n * 10; }

// Runs SQL whose rows are not wanted and throws on failure. SQLite allocates the message, so it is
// copied and freed before the throw; the statement is cut to 200 characters to keep the error
// readable.
void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(text + " in " + sql.substr(0, 200));
  }
}

// A demo database with the three reports added, in a folder of its own.
class ReportDatabase {
 public:
  // mkdtemp writes the folder's final name over the X's in place, so it needs the string's own
  // mutable buffer, and only afterwards does the string hold the path to keep.
  ReportDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mervox-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = dir_ + "/reports.db";
    // Has to come before Open, which does not pass SQLITE_OPEN_CREATE and so fails on a file that
    // does not exist yet.
    db::CreateEmbeddedDatabase(path_);
    sqlite3* db = Open();
    // One transaction for all 3,336 inserts (2 + 3n per report: 32, 302 and 3,002); in autocommit
    // mode each insert would commit on its own.
    Exec(db, "BEGIN");
    for (int n : kSizes) {
      const std::string r = std::to_string(ReportOf(n));
      Exec(db,
           "INSERT INTO report (report_ref, report_name, report_file_name_old, "
           "report_file_name_new, report_status, asp_file_name_new) VALUES (" +
               r + ", 'Bench " + r + "', 'old.rpt', 'new.rpt', 1, 'render.asp')");
      Exec(db,
           "INSERT INTO report_page_instance (report_page_instance_ref, report_ref, page_name, "
           "page_report_ref, page_report_status) VALUES (" +
               r + ", " + r + ", 'Page', 1, 1)");
      // Definition, saved parameter and link share one number. For n = 10 and i = 3 that is 10103:
      // its default value is 'default' and its saved value 'value 10103', so the two are
      // distinguishable after a load.
      for (int i = 0; i < n; ++i) {
        const std::string ref = std::to_string(Base(n) + i);
        Exec(db,
             "INSERT INTO report_parameter_definition (report_parameter_definition_ref, "
             "report_ref, parameter_pass_name, parameter_name, parameter_default_value, "
             "parameter_value_type, parameter_order, parameter_prompt) VALUES (" +
                 ref + ", " + r + ", 'p" + ref + "', 'Parameter " + ref + "', 'default', 3, " +
                 std::to_string(i) + ", 'Prompt " + ref + "')");
        Exec(db,
             "INSERT INTO report_parameter (report_parameter_ref, parameter_name, "
             "parameter_value, parameter_prompt, parameter_user_defined, parameter_value_type, "
             "parameter_context_ref, parameter_public) VALUES (" +
                 ref + ", 'Parameter " + ref + "', 'value " + ref +
                 "', 'Prompt', 0, 3, 'bench', 1)");
        // Ties the saved value to the page instance and to its definition. The user context
        // 'bench' is the one the benchmarks pass to the library, so the two have to change
        // together.
        Exec(db,
             "INSERT INTO report_page_parameter (report_page_instance_ref, "
             "report_parameter_definition_ref, report_parameter_ref, user_context) VALUES (" +
                 r + ", " + ref + ", " + ref + ", 'bench')");
      }
    }
    Exec(db, "COMMIT");
    sqlite3_close_v2(db);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~ReportDatabase() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string connection_string() const { return db::EmbeddedConnectionString(path_); }
  sqlite3* Open() const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open " + path_);
    }
    sqlite3_busy_timeout(db, 5000);
    Exec(db, "PRAGMA journal_mode=WAL");
    return db;
  }

 private:
  std::string dir_, path_;
};

// Built at the first call and removed at program exit. All benchmarks here share it, so one that
// writes must restore the single page instance per report, or the later loads would read more than
// they are meant to.
const ReportDatabase& Database() {
  static const ReportDatabase database;
  return database;
}

// Each iteration loads into a fresh Report. The page context is reset around the loop but not
// inside it, so whatever it holds carries over from one iteration to the next.
void BM_LoadReport(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string cs = Database().connection_string();
  ResetPageContext();
  for (auto _ : state) {
    Report report;
    report.LoadReport(ReportOf(n), "bench", cs);
    // A partial load would look fast. Marking the run as an error makes the reporter leave it out
    // of the ratios instead of counting its time.
    if (report.OriginalParameterCount() != n ||
        report.PageInstanceItem(Variant(1))->ParameterSet()->ParameterCount() != n) {
      state.SkipWithError("the report did not load whole");
      break;
    }
  }
  ResetPageContext();
}

// The cleanup uses a separate connection, opened once before the loop, so that neither opening it
// nor deleting rows counts towards the library's time.
void BM_CreateNewPageInstance(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string cs = Database().connection_string();
  const std::string r = std::to_string(ReportOf(n));
  sqlite3* db = Database().Open();
  ResetPageContext();
  for (auto _ : state) {
    Report report;
    report.CreateNewPageInstance(ReportOf(n), "New page", "bench", cs);
    state.PauseTiming();
    // One seeded page instance plus the new one.
    if (report.PageInstanceCount() != 2) {
      state.SkipWithError("no page instance was added");
      break;
    }
    // Back to the one page instance: the new one, its parameters and their links.
    Exec(db, "BEGIN IMMEDIATE");
    // The order of the three deletes matters: the parameters are found through the links, and both
    // through the page instances, so deleting a link or page instance first would leave rows that
    // no later delete finds. The seeded page instance has the report's own number, so for n = 100
    // everything of report 9100 goes except page instance 9100.
    Exec(db,
         "DELETE FROM report_parameter WHERE report_parameter_ref IN (SELECT "
         "report_parameter_ref FROM report_page_parameter x JOIN report_page_instance p ON "
         "p.report_page_instance_ref = x.report_page_instance_ref WHERE p.report_ref = " +
             r + " AND p.report_page_instance_ref <> " + r + ")");
    Exec(db,
         "DELETE FROM report_page_parameter WHERE report_page_instance_ref IN (SELECT "
         "report_page_instance_ref FROM report_page_instance WHERE report_ref = " +
             r + " AND report_page_instance_ref <> " + r + ")");
    Exec(db, "DELETE FROM report_page_instance WHERE report_ref = " + r +
                 " AND report_page_instance_ref <> " + r);
    Exec(db, "COMMIT");
    state.ResumeTiming();
  }
  sqlite3_close_v2(db);
  ResetPageContext();
}

// --- the floor --------------------------------------------------------------

// The adapted body of each procedure that a load calls, from the statement tap.
std::map<std::string, std::string> RecordedBodies() {
  ResetPageContext();
  db::TapStart();
  Report report;
  // The smallest report is enough: it has a page instance, defaults and saved rows, so its load
  // reaches each procedure the floor needs, and a body takes its number as a bound parameter.
  report.LoadReport(ReportOf(kSizes[0]), "bench", Database().connection_string());
  db::TapStop();
  std::map<std::string, std::string> bodies;
  for (const db::TapEntry& entry : db::TapEntries()) {
    const std::string head = "{call ";
    // Keeps only procedure calls and cuts the name at the first bracket, blank or closing brace,
    // so "{call usp_x(?)}" would give usp_x.
    if (entry.sql.rfind(head, 0) != 0) continue;
    std::string name = entry.sql.substr(head.size());
    name = name.substr(0, name.find_first_of("( }"));
    // emplace keeps the first body under a name; the definition lookup, recorded once per
    // parameter row, therefore yields one entry.
    bodies.emplace(name, entry.adapted);
  }
  db::TapClear();
  ResetPageContext();
  return bodies;
}

// A prepared body, bound by its one parameter and stepped row by row.
class Query {
 public:
  // The persistent flag tells SQLite that the statement will be kept and reused. If preparing
  // fails, SQLite leaves the statement null, so the throw leaves nothing to finalize.
  Query(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
        SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
  }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // The statement must be reset before this call: SQLite refuses to bind while a run is in
  // progress, and the previous argument would stay. Next resets at the end of the rows; a caller
  // that stops earlier must call Done.
  void Start(int argument) { sqlite3_bind_int(stmt_, 1, argument); }
  // The next row; at the end the statement is reset, which ends its read
  // transaction, as the library's statements each run in one of their own.
  bool Next() {
    // After the last row the statement is back at its start, so one more call would run the query
    // again.
    if (sqlite3_step(stmt_) == SQLITE_ROW) return true;
    sqlite3_reset(stmt_);
    return false;
  }
  // Ends a statement whose first row was all that was wanted.
  void Done() { sqlite3_reset(stmt_); }
  int Int(int column) const { return sqlite3_column_int(stmt_, column); }
  std::string Text(int column) const {
    // The text is fetched before its byte count, because the fetch may convert the value and the
    // count must be of the converted form. SQLite's pointer lasts only until the next step or
    // reset, hence the copy; a NULL becomes an empty string.
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, column))
             : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Filled in two ways: from the report's list of definitions, or by a Lookup for one parameter,
// which leaves report at 0.
struct Definition {
  int ref = 0, report = 0, type = 0, order = 0;
  std::string pass_name, name, default_value, prompt;
};
// def_ref is the key under which defaults and saved rows meet; ref is the saved row's own number
// and stays 0 for a default.
struct Parameter {
  int def_ref = 0, ref = 0, type = 0;
  bool user_defined = false, is_public = false;
  std::string name, value, prompt;
  Definition definition;
};
// A vector in load order with a hash index; a replaced item is left as a hole.
template <typename T>
struct Keyed {
  std::vector<T> items;
  std::vector<bool> live;
  std::unordered_map<int, size_t> index;
  void Put(int key, T item) {
    // The index stores positions, not pointers, so growth of the vector does no harm. items.size()
    // is the place the new item is about to take. Putting keys 5, 6 and 5 again leaves three
    // items, live as false, true, true, with 5 at position 2 and 6 at position 1; index.size() is
    // 2, the number of distinct keys.
    auto [it, added] = index.try_emplace(key, items.size());
    if (!added) {
      live[it->second] = false;
      it->second = items.size();
    }
    items.push_back(std::move(item));
    live.push_back(true);
  }
};
struct Page {
  int ref = 0, report = 0, page_report = 0, status = 0;
  std::string name;
  Keyed<Parameter> parameters;
};

// Holds the statements prepared once per run of the benchmark. A procedure missing from the
// recording makes at() throw here, before anything is timed.
struct Floor {
  explicit Floor(sqlite3* db, const std::map<std::string, std::string>& bodies)
      : report(db, bodies.at("usp_getReportPropsFromReportRef")),
        pages(db, bodies.at("usp_getReportPageInstsRefFromReportRef")),
        page(db, bodies.at("usp_getReportPageInstanceFromRptPgInstanceRef")),
        defaults(db, bodies.at("usp_getReportDefRefsFromReportRef")),
        saved(db, bodies.at("usp_getReportParameterPropsFromPageInstanceRef")),
        definition(db, bodies.at("usp_getReportDefParamPropsFromReportDefRef")),
        definitions(db, bodies.at("usp_getReportDefParamPropsFromReportRef")) {}

  // Columns are read by position, and this body gives the name before the pass name, while the
  // list of all definitions gives them the other way round. An unknown number returns a Definition
  // with ref 0.
  Definition Lookup(int def_ref) {
    definition.Start(def_ref);
    Definition d;
    if (definition.Next()) {
      d.ref = def_ref;
      d.name = definition.Text(0);
      d.pass_name = definition.Text(1);
      d.default_value = definition.Text(2);
      d.type = definition.Int(3);
      d.order = definition.Int(4);
      d.prompt = definition.Text(5);
    }
    definition.Done();
    return d;
  }

  // The load of report r: what LoadReport reads, in its order.
  size_t Load(int r) {
    // One load runs 6 + 2n statements: six for the report, its page list, the page, the defaults,
    // the saved rows and the definitions, and a lookup for each default and each saved row. For n
    // = 1000 that is 2,006.
    report.Start(r);
    std::vector<std::string> row;
    if (report.Next()) {
      for (int c = 0; c < 4; ++c) row.push_back(report.Text(c));
      row.push_back(report.Text(4));
    }
    report.Done();
    std::vector<int> page_refs;
    for (pages.Start(r); pages.Next();) page_refs.push_back(pages.Int(0));
    std::vector<Page> loaded;
    for (int ref : page_refs) {
      Page p;
      page.Start(ref);
      if (page.Next()) {
        p.ref = ref;
        p.report = page.Int(0);
        p.name = page.Text(1);
        p.page_report = page.Int(2);
        p.status = page.Int(3);
      }
      page.Done();
      // Rows are collected first and looked up afterwards, so the outer statement has been reset
      // before the lookups start; otherwise they would all run inside its open read transaction.
      std::vector<Parameter> rows;
      for (defaults.Start(p.report); defaults.Next();) {
        Parameter q;
        q.def_ref = defaults.Int(0);
        q.name = defaults.Text(1);
        q.value = defaults.Text(2);
        q.prompt = defaults.Text(3);
        q.type = defaults.Int(4);
        rows.push_back(std::move(q));
      }
      for (Parameter& q : rows) {
        q.definition = Lookup(q.def_ref);
        p.parameters.Put(q.def_ref, std::move(q));
      }
      // The elements have been moved from but are still in the vector; without this the loop over
      // the saved rows would put them in again.
      rows.clear();
      for (saved.Start(ref); saved.Next();) {
        Parameter q;
        q.def_ref = saved.Int(0);
        q.user_defined = saved.Int(1) != 0;
        q.name = saved.Text(2);
        q.value = saved.Text(3);
        q.prompt = saved.Text(4);
        q.type = saved.Int(5);
        q.ref = saved.Int(6);
        q.is_public = saved.Int(7) != 0;
        rows.push_back(std::move(q));
      }
      // Runs after the defaults so that a saved row replaces the default with the same key. With n
      // = 10 the vector ends with 20 items, 10 of them live.
      for (Parameter& q : rows) {
        q.definition = Lookup(q.def_ref);
        p.parameters.Put(q.def_ref, std::move(q));
      }
      loaded.push_back(std::move(p));
    }
    Keyed<Definition> originals;
    for (definitions.Start(r); definitions.Next();) {
      Definition d;
      d.ref = definitions.Int(0);
      d.report = definitions.Int(1);
      d.pass_name = definitions.Text(2);
      d.name = definitions.Text(3);
      d.default_value = definitions.Text(4);
      d.type = definitions.Int(5);
      d.order = definitions.Int(6);
      d.prompt = definitions.Text(7);
      originals.Put(d.ref, std::move(d));
    }
    // The report row is not part of the result, so this keeps the compiler from dropping the work
    // of reading it.
    benchmark::DoNotOptimize(row);
    // Distinct parameters of the first page instance plus definitions: 10 + 10 = 20 for n = 10,
    // the 2n that the benchmarks check. Replaced defaults do not count twice, as the index is
    // counted and not the items.
    return loaded.empty() ? 0 : loaded[0].parameters.index.size() + originals.index.size();
  }

  Query report, pages, page, defaults, saved, definition, definitions;
};

void BM_LoadFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Recorded once per process, ahead of the timed loop, and reused by later sizes and repetitions.
  static const std::map<std::string, std::string> bodies = RecordedBodies();
  sqlite3* db = Database().Open();
  {
    // The inner scope finalizes the statements before the connection is closed; with statements
    // left, sqlite3_close_v2 would only defer the close.
    Floor floor(db, bodies);
    for (auto _ : state) {
      if (floor.Load(ReportOf(n)) != static_cast<size_t>(2 * n)) {
        state.SkipWithError("the floor did not read the report whole");
        break;
      }
    }
  }
  sqlite3_close_v2(db);
}

// --- the same calls through the library's database layer --------------------

// What the floor does, through one db::Connection: the report classes' own
// share of a load is LoadReport less this; the rest is the database layer's.
class ThroughConnection {
 public:
  // The connection is opened once, outside the timed loop, and serves every iteration.
  explicit ThroughConnection(const std::string& cs) { connection_.Open(cs); }

  db::Recordset Call(const char* procedure, const char* name, int argument) {
    return connection_
        .CallProcedure(procedure, {db::Parameter{name, db::ParamType::Long, Variant(argument)}})
        .rows;
  }
  // Columns are found by name and converted from a Variant, where the floor reads by position
  // straight from SQLite; that difference is part of what this measures.
  static std::string Text(const db::Recordset& rows, const char* column) {
    return CStr(rows.Field(column));
  }
  static int Int(const db::Recordset& rows, const char* column) { return CLng(rows.Field(column)); }

  // Sets ref without testing for a row, so it relies on the definition existing, as it does for
  // each seeded parameter.
  Definition Lookup(int def_ref) {
    db::Recordset row =
        Call("usp_getReportDefParamPropsFromReportDefRef", "@ParameterDefinitionRef", def_ref);
    Definition d;
    d.ref = def_ref;
    d.name = Text(row, "ParameterName");
    d.pass_name = Text(row, "ParameterPassName");
    d.default_value = Text(row, "ParameterDefaultValue");
    d.type = Int(row, "ParameterValueType");
    d.order = Int(row, "ParameterOrder");
    d.prompt = Text(row, "ParameterPrompt");
    return d;
  }

  // Keeps the floor's order of calls and its result of 2n, so the two can be compared; a change to
  // one Load belongs in the other too.
  size_t Load(int r) {
    db::Recordset report = Call("usp_getReportPropsFromReportRef", "@ReportRef", r);
    std::vector<std::string> row = {Text(report, "ReportName"), Text(report, "ReportFileNameOld"),
                                    Text(report, "ReportFileNameNew"),
                                    Text(report, "ASPFileNameNew")};
    row.push_back(std::to_string(Int(report, "ReportStatus")));
    std::vector<int> page_refs;
    for (db::Recordset pages = Call("usp_getReportPageInstsRefFromReportRef", "@ReportRef", r);
         !pages.Eof(); pages.MoveNext()) {
      page_refs.push_back(Int(pages, "ReportPageInstance_Ref"));
    }
    std::vector<Page> loaded;
    for (int ref : page_refs) {
      Page p;
      db::Recordset page =
          Call("usp_getReportPageInstanceFromRptPgInstanceRef", "@PageInstanceRef", ref);
      p.ref = ref;
      p.report = Int(page, "Report_REF");
      p.name = Text(page, "PageName");
      p.page_report = Int(page, "PageReport_REF");
      p.status = Int(page, "PageReportStatus");
      // Here the lookup runs inside the loop, while the outer recordset is still being walked.
      for (db::Recordset defaults =
               Call("usp_getReportDefRefsFromReportRef", "@ReportRef", p.report);
           !defaults.Eof(); defaults.MoveNext()) {
        Parameter q;
        q.def_ref = Int(defaults, "ReportParameterDefinition_REF");
        q.name = Text(defaults, "ParameterName");
        q.value = Text(defaults, "ParameterDefaultValue");
        q.prompt = Text(defaults, "ParameterPrompt");
        q.type = Int(defaults, "ParameterValueType");
        q.definition = Lookup(q.def_ref);
        p.parameters.Put(q.def_ref, std::move(q));
      }
      // Must follow the defaults, as in the floor, for the saved values to win.
      for (db::Recordset saved =
               Call("usp_getReportParameterPropsFromPageInstanceRef", "@PageInstanceRef", ref);
           !saved.Eof(); saved.MoveNext()) {
        Parameter q;
        q.def_ref = Int(saved, "ReportParameterDefinition_REF");
        q.user_defined = CBool(saved.Field("rpParameterUserDefined"));
        q.name = Text(saved, "rpParametername");
        q.value = Text(saved, "rpparametervalue");
        q.prompt = Text(saved, "ParameterPrompt");
        q.type = Int(saved, "rpparameterValueType");
        q.ref = Int(saved, "reportparameter_REF");
        q.is_public = CBool(saved.Field("parameterpublic"));
        q.definition = Lookup(q.def_ref);
        p.parameters.Put(q.def_ref, std::move(q));
      }
      loaded.push_back(std::move(p));
    }
    Keyed<Definition> originals;
    for (db::Recordset definitions =
             Call("usp_getReportDefParamPropsFromReportRef", "@ReportRef", r);
         !definitions.Eof(); definitions.MoveNext()) {
      Definition d;
      d.ref = Int(definitions, "ReportParameterDefinition_REF");
      d.report = Int(definitions, "Report_REF");
      d.pass_name = Text(definitions, "parameterpassname");
      d.name = Text(definitions, "Parametername");
      d.default_value = Text(definitions, "ParameterDefaultValue");
      d.type = Int(definitions, "ParameterValueType");
      d.order = Int(definitions, "ParameterOrder");
      d.prompt = Text(definitions, "ParameterPrompt");
      originals.Put(d.ref, std::move(d));
    }
    benchmark::DoNotOptimize(row);
    return loaded.empty() ? 0 : loaded[0].parameters.index.size() + originals.index.size();
  }

 private:
  db::Connection connection_;
};

void BM_LoadThroughConnection(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ResetPageContext();
  {
    // The scope destroys the replay and its connection before the page context is reset.
    ThroughConnection replay(Database().connection_string());
    for (auto _ : state) {
      if (replay.Load(ReportOf(n)) != static_cast<size_t>(2 * n)) {
        state.SkipWithError("the replay did not read the report whole");
        break;
      }
    }
  }
  ResetPageContext();
}

// The function name and argument form the names that main refers to, such as BM_LoadReport/1000.
// Both sides of a ratio need the same unit, because the reporter divides times already scaled to
// each benchmark's unit: microseconds against milliseconds would be off by 1,000.
BENCHMARK(BM_LoadReport)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThroughConnection)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateNewPageInstance)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The names must match the registered ones exactly, or the line prints "(not run)", as it also
  // does when a filter leaves out one side. Growth in proportion to the parameters would show as
  // 10 in the first two ratios. Against the calls through db::Connection, a ratio of 1.25 would
  // put the report classes' own share at 0.25 / 1.25, a fifth of LoadReport.
  return bench::RunWithRatios(
      argc, argv,
      {{"LoadReport 1000 / LoadReport 100", "BM_LoadReport/1000", "BM_LoadReport/100"},
       {"LoadReport 100 / LoadReport 10", "BM_LoadReport/100", "BM_LoadReport/10"},
       {"LoadReport 10 / floor", "BM_LoadReport/10", "BM_LoadFloor/10"},
       {"LoadReport 100 / floor", "BM_LoadReport/100", "BM_LoadFloor/100"},
       {"LoadReport 1000 / floor", "BM_LoadReport/1000", "BM_LoadFloor/1000"},
       {"LoadReport 1000 / same calls through db::Connection", "BM_LoadReport/1000",
        "BM_LoadThroughConnection/1000"},
       {"same calls through db::Connection 1000 / floor", "BM_LoadThroughConnection/1000",
        "BM_LoadFloor/1000"},
       {"CreateNewPageInstance 1000 / LoadReport 1000", "BM_CreateNewPageInstance/1000",
        "BM_LoadReport/1000"}});
}
