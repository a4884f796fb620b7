// The people-and-forms script of examples/ run through `mervox host` on a fresh
// demo database: an organisation, a person and the contact between them are
// added with their numbers, the person's form is served, committed, posted
// back and a tampered post refused, then the company and details forms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "mervox/db/connection.h"
#include "support/example_script.h"

namespace mervox {
namespace {

using host_test::ByRefValue;
using host_test::FirstRow;
using host_test::ResultValue;

// A whole script runs once, and its answers, kept in answers_ under each step's name, are then
// checked in turn. Results and by-reference arguments are read separately, since one call can
// return both. The last checks open the database file directly and so compare what was stored, not
// what was reported.
class PeopleAndFormsScript : public host_test::ExampleScriptTest {};

TEST_F(PeopleAndFormsScript, AddsPeopleAndServesTheirForms) {
  // A fatal failure inside RunScript returns only from that function; this wrapper ends the test
  // too, before missing answers are read.
  ASSERT_NO_FATAL_FAILURE(RunScript("people_and_forms.jsonl"));
  host_test::ExpectAllOk(answers_);

  // Organisation, person and contact all get 5901, so a number identifies a record only together
  // with its table.
  EXPECT_EQ(ResultValue(answers_["add-organisation"]), 5901);
  EXPECT_EQ(ResultValue(answers_["add-person"]), 5901);
  EXPECT_EQ(ByRefValue(answers_["add-person"], "Forenames"), "Grace");
  EXPECT_EQ(ByRefValue(answers_["add-person"], "Gender"), "F");
  EXPECT_EQ(ResultValue(answers_["person-row"]), "G E|Grace|Dear Ms O'Hara|Ms G O'Hara|F");
  EXPECT_EQ(ResultValue(answers_["add-contact"]), 5901);
  EXPECT_EQ(ByRefValue(answers_["add-contact"], "DisplayName"), "Ms G O'Hara");
  EXPECT_EQ(ByRefValue(answers_["add-contact"], "MainContact"), "Y");
  // The telephone numbers come back as JSON strings, and a string never equals a number in this
  // comparison, so the quotes matter.
  EXPECT_EQ(ResultValue(answers_["add-telephone"]), "5904");
  EXPECT_EQ(ResultValue(answers_["add-mobile"]), "5905");
  EXPECT_EQ(ResultValue(answers_["landline-main"]), "N");  // the mobile was made main
  EXPECT_EQ(ResultValue(answers_["mobile-main"]), "Y");

  const std::string user_form = ResultValue(answers_["user-form"]).get<std::string>();
  // The surname is served read-only, which is why the changed post further down can be refused.
  EXPECT_NE(user_form.find("name=\"Surname\" id=\"Surname\" class=\"AnswerText\" type=\"text\" "
                           "maxlength=40 size=40 readonly  value=\"O'Hara\""),
            std::string::npos);
  EXPECT_NE(user_form.find("value=\"Dear Ms O'Hara\""), std::string::npos);
  EXPECT_EQ(ByRefValue(answers_["user-form"], "sSalutation"), "Dear Ms O'Hara");
  EXPECT_NE(ResultValue(answers_["user-telephone-block"])
                .get<std::string>()
                .find("id=\"TelephoneMobile\""),
            std::string::npos);
  EXPECT_EQ(ResultValue(answers_["user-post-check"]), true);
  EXPECT_EQ(ResultValue(answers_["user-tampered-check"]), false);
  // The by-reference argument names the refused field, the posted value and the rule it broke.
  EXPECT_EQ(ByRefValue(answers_["user-tampered-check"], "sName"), "Surname Smith (single)");
  EXPECT_NE(ResultValue(answers_["company-form"])
                .get<std::string>()
                .find("value=\"4960700\" readonly onKeyUp=\"if (this.value == '')"),
            std::string::npos);
  EXPECT_NE(ResultValue(answers_["details-form"]).get<std::string>().find("id=\"HonoursOther\""),
            std::string::npos);

  db::Connection c;
  c.Open(db::EmbeddedConnectionString(dir_.File("demo.db")));
  // FirstRow joins the columns with a bar in the order of the SELECT.
  EXPECT_EQ(FirstRow(c,
                     "SELECT organisation_ref, job_title, display_name, main_contact, "
                     "main_organisation, exclude_direct_m FROM contact WHERE contact_ref = 5901"),
            "5901|Volunteer coordinator|Ms G O'Hara|Y|Y|N");
  // The two member rows share the number 5901 but hang on different columns: one is the person's
  // account, the other the organisation's.
  EXPECT_EQ(FirstRow(c, "SELECT account_name FROM member WHERE individual_ref = 5901"),
            "Ms G O'Hara");
  EXPECT_EQ(FirstRow(c, "SELECT account_name FROM member WHERE organisation_ref = 5901"),
            "Harbour Lights Trust");
  // Telephone 5906 follows the two numbers added above, 5904 and 5905, and is the organisation's
  // main number.
  EXPECT_EQ(
      FirstRow(c, "SELECT organisation_ref, main_number FROM telephone WHERE telephone_ref = 5906"),
      "5901|Y");
}

}  // namespace
}  // namespace mervox
