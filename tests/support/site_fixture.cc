/*
 * Ties a test to its own database: SetUp names it in the page context that the library reads, and
 * the helpers reach the same database from the side. Exec and Query open a new connection per
 * call, so no transaction or session state carries over between them. The statement tap is
 * separate: StartTap begins a recording, and Sent hands it over and ends it.
 */
#include "support/site_fixture.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "mervox/db/connection.h"
#include "mervox/general.h"

namespace mervox::testing {

using general::SqlLiteral;

void SiteTest::SetUp() {
  ResetPageContext();
  CurrentPageContext().ConnectionString = db_.connection_string();
}

// Stops the tap here as well, for a test that ended between StartTap and Sent.
void SiteTest::TearDown() {
  db::TapStop();
  ResetPageContext();
}

void SiteTest::Exec(const std::string& sql) { db_.Open().Execute(sql); }

Rows SiteTest::Query(const std::string& sql) { return QueryRows(db_, sql); }

// Takes the database as an argument so that checks outside the fixture can use it too. Null and
// the text "NULL" look the same in the result.
Rows QueryRows(const TestDatabase& db, const std::string& sql) {
  db::Connection connection = db.Open();
  db::Recordset rows = connection.Execute(sql);
  Rows out;
  for (; !rows.Eof(); rows.MoveNext()) {
    std::vector<std::string> row;
    for (int i = 0; i < rows.FieldCount(); ++i) {
      const Variant& v = rows.Field(i);
      row.push_back(v.IsNull() ? "NULL" : CStr(v));
    }
    out.push_back(std::move(row));
  }
  return out;
}

std::string SiteTest::Value(const std::string& sql) {
  Rows rows = Query(sql);
  return rows.empty() ? "<none>" : rows[0][0];
}

// The delete and the insert run on separate connections, each as its own statement, so they do not
// form one transaction.
void SiteTest::SetSetting(const std::string& key, const std::string& value) {
  Exec("DELETE FROM web_config WHERE global_config = " + SqlLiteral(key));
  if (value.empty()) return;
  Exec("INSERT INTO web_config (global_config, setting) VALUES (" + SqlLiteral(key) + ", " +
       SqlLiteral(value) + ")");
}

void SiteTest::SetLabel(const std::string& area, const std::string& label, const std::string& text,
                        int32_t text_id) {
  // Only inserts: unlike SetSetting, it does not remove an earlier label first.
  Exec("INSERT INTO web_text (web_text_area, web_text_label, text_id, web_text) VALUES (" +
       SqlLiteral(area) + ", " + SqlLiteral(label) + ", " + std::to_string(text_id) + ", " +
       SqlLiteral(text) + ")");
}

void SiteTest::StartTap() { db::TapStart(); }

std::vector<std::string> SiteTest::Sent() {
  std::vector<std::string> sent;
  // The texts are copied before the tap stops. Recording again takes another StartTap.
  for (const db::TapEntry& entry : db::TapEntries()) sent.push_back(entry.sql);
  db::TapStop();
  return sent;
}

std::vector<std::string> SiteTest::SentBy(const std::function<void()>& f) {
  StartTap();
  try {
    f();
  } catch (...) {
    // Without this, an exception from f would leave the tap recording the statements that follow.
    db::TapStop();
    throw;
  }
  return Sent();
}

std::string SiteTest::Corpus(const std::string& id) {
  // Parsed at the first call and shared by later ones in the process. If parsing throws, the
  // static stays unset and the next call tries again.
  static const nlohmann::json corpus = [] {
    std::ifstream in(std::string(MERVOX_SOURCE_DIR) + "/tests/db/data/sql-corpus.json");
    return nlohmann::json::parse(in);
  }();
  for (const auto& entry : corpus) {
    if (entry["id"] == id) return entry["sql"].get<std::string>();
  }
  // ADD_FAILURE marks the test as failed but does not leave it, so the caller goes on with the
  // text returned below.
  ADD_FAILURE() << "no corpus entry " << id;
  return "";
}

}  // namespace mervox::testing
