// The round-trip script of examples/ run through `mervox host` on a fresh demo
// database, as scripts/main-job.sh runs it: the form is built and registered,
// the genuine post passes and is saved, the tampered post is refused and
// changes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "host/host_process.h"
#include "mervox/db/connection.h"

namespace mervox {
namespace {

using nlohmann::json;

// Runs the host with the current directory set to dir (the script names its
// database relative to it).
host_test::RunResult RunHostIn(const std::string& dir, const std::string& input) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  host_test::RunResult result;
  try {
    result = host_test::RunMervox({"host"}, input);
  } catch (...) {
    std::filesystem::current_path(before);
    throw;
  }
  std::filesystem::current_path(before);
  return result;
}

std::string Row(db::Connection& c, const std::string& sql) {
  db::Recordset rs = c.Execute(sql);
  std::string row;
  for (int i = 0; i < rs.FieldCount(); ++i) {
    const Variant& v = rs.Field(i);
    row += (i ? "|" : "") + (v.IsNull() ? std::string("NULL") : CStr(v));
  }
  return row;
}

TEST(RoundTripScript, BuildsPostsSavesAndRefusesTheTamperedPost) {
  host_test::TempDir dir;
  ASSERT_EQ(host_test::RunMervox({"init-db", dir.File("demo.db")}).exit_code, 0);
  const std::string script =
      host_test::ReadAll(std::string(MERVOX_SOURCE_DIR) + "/examples/address_round_trip.jsonl");
  ASSERT_FALSE(script.empty());
  // The save changes the address in place: no location or link is added.
  db::Connection before;
  before.Open(db::EmbeddedConnectionString(dir.File("demo.db")));
  const std::string locations = Row(before, "SELECT COUNT(*) FROM location");
  const std::string links = Row(before, "SELECT COUNT(*) FROM individual_loc");
  before.Close();

  host_test::RunResult run = RunHostIn(dir.File(""), script);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  std::map<std::string, json> answers;
  std::istringstream lines(run.out), requests(script);
  std::string line, request;
  while (std::getline(lines, line)) {
    ASSERT_TRUE(std::getline(requests, request));
    json answer = json::parse(line);
    EXPECT_EQ(answer["id"], json::parse(request)["id"]);
    EXPECT_TRUE(answer["ok"].get<bool>()) << line;
    answers[answer["id"].get<std::string>()] = answer;
  }
  EXPECT_FALSE(std::getline(requests, request)) << "unanswered: " << request;

  const std::string form = answers["form"]["result"]["value"].get<std::string>();
  EXPECT_NE(form.find("value=\"10 O'Connell Street\""), std::string::npos);
  EXPECT_NE(form.find("name=\"AddValidate\" id=\"AddValidate\" "
                      "value=\"Add1,Address:|Town,Town|Postcode,PostCode|\""),
            std::string::npos);
  EXPECT_NE(form.find("<option value=\"44\" selected>"), std::string::npos);
  EXPECT_EQ(answers["form"]["byref"][0]["value"]["value"], "44");  // sfCountryRef

  EXPECT_EQ(answers["post-check"]["result"]["value"], true);
  EXPECT_EQ(answers["save"]["result"]["value"], 77);
  EXPECT_EQ(answers["tampered-check"]["result"]["value"], false);
  EXPECT_EQ(answers["tampered-check"]["byref"][0]["value"]["value"], "LocRef 78 (single)");
  EXPECT_EQ(answers["other-row-before"]["result"], answers["other-row-after"]["result"]);

  db::Connection c;
  c.Open(db::EmbeddedConnectionString(dir.File("demo.db")));
  EXPECT_EQ(
      Row(c,
          "SELECT l.location_ref, l.display_name, l.address1, l.address2, l.town, "
          "l.postcode, l.country_ref, ll.type, ll.main_location, ll.valid_to, ll.comments "
          "FROM individual_loc ll JOIN location l ON l.location_ref = ll.location_ref "
          "WHERE ll.ind_loc_ref = 77"),
      "45|14 St Peter's Lane, Canterbury, KENT|14 St Peter's Lane|NULL|Canterbury|CT1 2BQ|44|3|"
      "Y|NULL|Blue door, side entrance");
  EXPECT_EQ(Row(c,
                "SELECT l.address1, l.postcode, ll.individual_ref FROM individual_loc ll JOIN "
                "location l ON l.location_ref = ll.location_ref WHERE ll.ind_loc_ref = 78"),
            "7 Elm Row|LS6 2AA|15");
  EXPECT_EQ(Row(c, "SELECT COUNT(*) FROM location"), locations);
  EXPECT_EQ(Row(c, "SELECT COUNT(*) FROM individual_loc"), links);
  // The registration the form was checked against.
  EXPECT_EQ(Row(c, "SELECT Securita FROM FormValidator"), "4711");
}

}  // namespace
}  // namespace mervox
