// dedupe.search on the demo rows of the duplicate search (keys 3000-3999), and
// the class through the automation layer.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/db/connection.h"
#include "mervox/dedupe.h"
#include "mervox/error.h"
#include "support/interface_order.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using Columns = std::vector<std::pair<std::string, std::string>>;

// One search: columns go to addColumns and contact to addContactColumns, in the order listed.
struct SearchCase {
  const char* name;
  Columns columns;
  Columns contact;
  bool only_valid;
  // "0" for no member, "-1" for more than one, otherwise the key of the single member found, as
  // text.
  const char* answer;
  size_t rows;  // rows of the statement, to show what the answer counts
};

// Lets gtest print the case name in place of the nested column lists.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class DedupeSearchTest : public testing::DemoSiteTest,
                         public ::testing::WithParamInterface<SearchCase> {};

// Separates what search() answers from what its statement returns. The answer counts distinct
// members, while joins to addresses and emails can repeat one member over several rows, so both
// numbers are checked against the same object.
TEST_P(DedupeSearchTest, AnswersByDistinctMembers) {
  const SearchCase& c = GetParam();
  dedupe search;
  search.DNSConnectionString = connection_string();
  search.onlyValidContacts = c.only_valid;
  for (const auto& [key, value] : c.columns) search.addColumns(key, value);
  for (const auto& [key, value] : c.contact) search.addContactColumns(key, value);
  EXPECT_EQ(search.search(), c.answer);
  // Runs the object's own statement directly, because search() gives only the summarised answer
  // and hides the row count.
  EXPECT_EQ(Query(search.SearchSQL()).size(), c.rows);
  // Neither the first search nor reading SearchSQL may use up or add to the stored conditions.
  EXPECT_EQ(search.search(), c.answer) << "the same answer again";
}

// The contrast to keep is between equal row counts with different answers: Quill in Bath gives 2
// rows of one member, so "3001", while Vance at BA2 6AA gives 2 rows of two members, so "-1".
// Adding the email condition raises Quill's rows to 4 and the answer stays "3001". The two
// EndedContact cases differ only in onlyValidContacts, which turns "3002" into "0". The row counts
// depend on the demo data, so a change to those rows has to be carried over here.
INSTANTIATE_TEST_SUITE_P(
    DemoRows, DedupeSearchTest,
    ::testing::Values(
        SearchCase{"NoMatch", {{"individual.surname", "Nobody"}}, {}, false, "0", 0},
        SearchCase{"OneMember", {{"individual.surname", "Quill"}}, {}, false, "3001", 1},
        SearchCase{"OneMemberOverTwoAddresses",
                   {{"individual.surname", "Quill"}, {"location.town", "Bath"}},
                   {},
                   false,
                   "3001",
                   2},
        SearchCase{"OneMemberOverAddressesAndEmails",
                   {{"individual.surname", "Quill"},
                    {"location.town", "Bath"},
                    {"email.individual_ref", "3001"}},
                   {},
                   false,
                   "3001",
                   4},
        SearchCase{"TwoMembersSharingSurnameAndPostcode",
                   {{"individual.surname", "Vance"}, {"location.postcode", "BA2 6AA"}},
                   {},
                   false,
                   "-1",
                   2},
        SearchCase{"CollationIgnoresCase",
                   {{"individual.surname", "vANCE"}, {"individual.forenames", "clara"}},
                   {},
                   false,
                   "3003",
                   1},
        SearchCase{"CollationIgnoresTrailingBlanks",
                   {{"individual.surname", "Quill  "}, {"location.postcode", "ba1 1nw "}},
                   {},
                   false,
                   "3001",
                   1},
        SearchCase{
            "OrganisationAtItsAddress",
            {{"organisation.company_name", "Quillfeather Press"}, {"location.postcode", "BA1 3DZ"}},
            {},
            false,
            "3004",
            1},
        SearchCase{
            "NumberList", {{"individual.individual_ref", "(3002, 3003)"}}, {}, false, "-1", 2},
        SearchCase{"EndedContactCounts",
                   {{"individual.surname", "Vance"}},
                   {{"contact.job_title", "Editor"}},
                   false,
                   "3002",
                   1},
        SearchCase{"EndedContactLeftOutWhenOnlyValid",
                   {{"individual.surname", "Vance"}},
                   {{"contact.job_title", "Editor"}},
                   true,
                   "0",
                   0},
        SearchCase{"CurrentContact",
                   {{"individual.surname", "Quill"}},
                   {{"contact.job_title", "editor"}, {"contact.contact_status", "(1,2)"}},
                   true,
                   "3001",
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds the tests that expect an error or go through the automation layer, which do not fit the
// table of answers above.
class DedupeObjectTest : public testing::DemoSiteTest {};

TEST_F(DedupeObjectTest, SearchNeedsItsOwnConnectionString) {
  // DNSConnectionString stays unset here; the failure to open shows that no other source is tried
  // in its place.
  dedupe search;
  search.addColumns("member.member_ref", "5");
  EXPECT_AUTOMATION_ERROR(search.search(), db::kDbErrOpen);  // the context's is not used
}

// A column that does not exist gets an empty literal; the statement then
// fails instead of answering "no duplicate".
TEST_F(DedupeObjectTest, ConditionOnAMissingColumnFailsTheSearch) {
  dedupe search;
  search.DNSConnectionString = connection_string();
  search.addColumns("individual.surname", "Quill");
  // The surname alone would find member 3001, so only this key can cause the failure. Building the
  // text does not raise for such a column; the error comes from running the statement.
  search.addColumns("individual.nosuch", "x");
  EXPECT_AUTOMATION_ERROR(search.search(), db::kDbErrStatement);
}

// Goes through the registry by name, as a script host would, to pin the published interface as
// well as the behaviour behind it.
TEST_F(DedupeObjectTest, InterfaceInOrderAndASearchThroughTheRegistry) {
  ObjectPtr object = automation::CreateObject("mervox170100.dedupe");
  const automation::ClassInfo* info = automation::ClassOf(*object);
  // Asserted rather than expected, because info is dereferenced right below.
  ASSERT_NE(info, nullptr);
  // Order matters as well as spelling: the index checks that follow rely on it.
  EXPECT_EQ(testing::MemberNames(*info),
            (std::vector<std::string>{"DNSConnectionString", "onlyValidContacts", "addColumns",
                                      "addContactColumns", "search", "SearchSQL"}));
  // The first two members can be assigned; SearchSQL, the last one, can only be read.
  EXPECT_TRUE(info->members[0].put && info->members[1].put);
  EXPECT_FALSE(info->members[5].put);

  std::vector<Variant> value = {Variant(connection_string())};
  automation::Invoke(object, "DNSConnectionString", automation::InvokeKind::kPut, value);
  // The key is given in mixed case, yet the statement below has "individual" and "surname" in
  // lower case, so keys are folded before they are used.
  automation::Invoke(object, "addColumns", automation::InvokeKind::kMethod,
                     {Variant("Individual.Surname"), Variant("Vance")});
  // The surname alone already matches more than one member, so no postcode is needed to get "-1".
  EXPECT_EQ(automation::Invoke(object, "search", automation::InvokeKind::kMethod), Variant("-1"));
  // Read as a property here, although C++ callers use it as a method. Only the table named by the
  // key is joined, with alias a0.
  EXPECT_EQ(automation::Invoke(object, "SearchSQL", automation::InvokeKind::kGet),
            Variant("SELECT member_ref,member.individual_ref FROM member INNER JOIN individual a0 "
                    "ON a0.individual_ref = member.individual_ref WHERE 1=1  AND a0.surname IN "
                    "('Vance')"));
}

}  // namespace
}  // namespace mervox
