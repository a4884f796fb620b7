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

using host_test::ByRefValue;
using host_test::FirstRow;
using host_test::ResultValue;

class RoundTripScript : public host_test::ExampleScriptTest {};

TEST_F(RoundTripScript, BuildsPostsSavesAndRefusesTheTamperedPost) {
  // The save changes the address in place: no location or link is added.
  db::Connection before;
  before.Open(db::EmbeddedConnectionString(dir_.File("demo.db")));
  const std::string locations = FirstRow(before, "SELECT COUNT(*) FROM location");
  const std::string links = FirstRow(before, "SELECT COUNT(*) FROM individual_loc");
  before.Close();

  ASSERT_NO_FATAL_FAILURE(RunScript("address_round_trip.jsonl"));
  host_test::ExpectAllOk(answers_);

  const std::string form = ResultValue(answers_["form"]).get<std::string>();
  EXPECT_NE(form.find("value=\"10 O'Connell Street\""), std::string::npos);
  EXPECT_NE(form.find("name=\"AddValidate\" id=\"AddValidate\" "
                      "value=\"Add1,Address:|Town,Town|Postcode,PostCode|\""),
            std::string::npos);
  EXPECT_NE(form.find("<option value=\"44\" selected>"), std::string::npos);
  EXPECT_EQ(ByRefValue(answers_["form"], 0), "44");  // sfCountryRef

  EXPECT_EQ(ResultValue(answers_["post-check"]), true);
  EXPECT_EQ(ResultValue(answers_["save"]), 77);
  EXPECT_EQ(ResultValue(answers_["tampered-check"]), false);
  EXPECT_EQ(ByRefValue(answers_["tampered-check"], 0), "LocRef 78 (single)");
  EXPECT_EQ(answers_["other-row-before"]["result"], answers_["other-row-after"]["result"]);

  db::Connection c;
  c.Open(db::EmbeddedConnectionString(dir_.File("demo.db")));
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
