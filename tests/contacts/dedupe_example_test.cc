// The duplicate-search script of examples/ run through `mervox host` on a fresh
// demo database: two members found, one member over several rows, none, and a
// hostile value refused before any search.
#include <gtest/gtest.h>

#include <string>

#include "support/example_script.h"

namespace mervox {
namespace {

using host_test::ErrNumber;
using host_test::ResultValue;

class DuplicateSearchScript : public host_test::ExampleScriptTest {};

TEST_F(DuplicateSearchScript, AnswersNoneOneOrSeveralAndRefusesHostileValues) {
  ASSERT_NO_FATAL_FAILURE(RunScript("duplicate_search.jsonl"));

  for (const char* id : {"pair-search", "pair-sql", "one-search", "none-search", "hostile-ref"}) {
    EXPECT_EQ(answers_[id]["ok"], true) << answers_[id].dump();
  }
  EXPECT_EQ(ResultValue(answers_["pair-search"]), "-1");
  EXPECT_EQ(ResultValue(answers_["pair-sql"]),
            "SELECT member_ref,member.individual_ref FROM member INNER JOIN individual a0 ON "
            "a0.individual_ref = member.individual_ref INNER JOIN individual_loc a2 ON "
            "a2.individual_ref = member.individual_ref INNER JOIN location a3 ON a3.location_ref "
            "= a2.location_ref WHERE 1=1  AND a0.surname IN ('Vance') AND a3.postcode IN ('BA2 "
            "6AA')");
  EXPECT_EQ(ResultValue(answers_["one-search"]), "3001")
      << "two addresses of one member are one match";
  EXPECT_EQ(ResultValue(answers_["none-search"]), "0");
  EXPECT_EQ(answers_["hostile-search"]["ok"], false);
  EXPECT_EQ(ErrNumber(answers_["hostile-search"]), 5);
}

}  // namespace
}  // namespace mervox
