// The round-trip script of examples/ run through `mervox host` on a fresh demo
// database, as scripts/main-job.sh runs it: the form is built and registered,
// the genuine post passes and is saved, the tampered post is refused and
// changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "mervox/db/connection.h"
#include "support/example_script.h"

namespace mervox {
namespace {

using host_test::FirstRow;

TEST(RoundTripScript, BuildsPostsSavesAndRefusesTheTamperedPost) {
  host_test::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(host_test::InitDemoDatabase(dir));
  // The save changes the address in place: no location or link is added.
  db::Connection before;
  before.Open(db::EmbeddedConnectionString(dir.File("demo.db")));
  const std::string locations = FirstRow(before, "SELECT COUNT(*) FROM location");
  const std::string links = FirstRow(before, "SELECT COUNT(*) FROM individual_loc");
  before.Close();

  host_test::Answers answers;
  ASSERT_NO_FATAL_FAILURE(host_test::RunExample(dir, "address_round_trip.jsonl", &answers));
  host_test::ExpectAllOk(answers);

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
      FirstRow(c,
               "SELECT l.location_ref, l.display_name, l.address1, l.address2, l.town, "
               "l.postcode, l.country_ref, ll.type, ll.main_location, ll.valid_to, ll.comments "
               "FROM individual_loc ll JOIN location l ON l.location_ref = ll.location_ref "
               "WHERE ll.ind_loc_ref = 77"),
      "45|14 St Peter's Lane, Canterbury, KENT|14 St Peter's Lane|NULL|Canterbury|CT1 2BQ|44|3|"
      "Y|NULL|Blue door, side entrance");
  EXPECT_EQ(FirstRow(c,
                     "SELECT l.address1, l.postcode, ll.individual_ref FROM individual_loc ll JOIN "
                     "location l ON l.location_ref = ll.location_ref WHERE ll.ind_loc_ref = 78"),
            "7 Elm Row|LS6 2AA|15");
  EXPECT_EQ(FirstRow(c, "SELECT COUNT(*) FROM location"), locations);
  EXPECT_EQ(FirstRow(c, "SELECT COUNT(*) FROM individual_loc"), links);
  // The registration the form was checked against.
  EXPECT_EQ(FirstRow(c, "SELECT Securita FROM FormValidator"), "4711");
}

}  // namespace
}  // namespace mervox
