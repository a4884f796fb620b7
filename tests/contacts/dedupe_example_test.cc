// The duplicate-search script of examples/ run through `mervox host` on a fresh
// demo database: two members found, one member over several rows, none, and a
// hostile value refused before any search.
#include <gtest/gtest.h>

#include <string>

#include "support/example_script.h"

namespace mervox {
namespace {

TEST(DuplicateSearchScript, AnswersNoneOneOrSeveralAndRefusesHostileValues) {
  host_test::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(host_test::InitDemoDatabase(dir));
  host_test::Answers answers;
  ASSERT_NO_FATAL_FAILURE(host_test::RunExample(dir, "duplicate_search.jsonl", &answers));
  auto value = [&](const char* id) { return answers[id]["result"]["value"]; };

  for (const char* id : {"pair-search", "pair-sql", "one-search", "none-search", "hostile-ref"}) {
    EXPECT_EQ(answers[id]["ok"], true) << answers[id].dump();
  }
  EXPECT_EQ(value("pair-search"), "-1");
  EXPECT_EQ(value("pair-sql"),
            "SELECT member_ref,member.individual_ref FROM member INNER JOIN individual a0 ON "
            "a0.individual_ref = member.individual_ref INNER JOIN individual_loc a2 ON "
            "a2.individual_ref = member.individual_ref INNER JOIN location a3 ON a3.location_ref "
            "= a2.location_ref WHERE 1=1  AND a0.surname IN ('Vance') AND a3.postcode IN ('BA2 "
            "6AA')");
  EXPECT_EQ(value("one-search"), "3001") << "two addresses of one member are one match";
  EXPECT_EQ(value("none-search"), "0");
  EXPECT_EQ(answers["hostile-search"]["ok"], false);
  EXPECT_EQ(answers["hostile-search"]["error"]["number"], 5);
}

}  // namespace
}  // namespace mervox
