// MailMerge: the recipient list with its key list, and the look-ups of one
// e-mail row.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "merge/merge_fixture.h"
#include "mervox/error.h"

namespace mervox::merge_test {
namespace {

// Builds the text that GetEmailAddresses is expected to send. The tests compare it whole, so a
// changed space or clause order in the sent statement fails them. in_list must already be in the
// form that is sent, such as "3,4" for an argument of " 3 , 4 ".
std::string RecipientsSql(const std::string& in_list) {
  // The LEFT JOINs keep e-mail rows that have no individual, no organisation or neither. NULLIF
  // turns an empty surname into NULL, so such a row sorts by its company name, and email_ref
  // settles ties.
  return "SELECT o.company_name, i.forenames, i.surname, e.email_address FROM email e LEFT JOIN "
         "individual i ON i.individual_ref = e.individual_ref LEFT JOIN organisation o ON "
         "o.organisation_ref = e.organisation_ref WHERE e.email_ref IN (" +
         in_list + ") ORDER BY isNull(NULLIF(i.surname, ''), o.company_name), e.email_ref";
}

// One list argument with its outcome: in_list is both the text expected inside IN (...) and, by
// being null, the choice of the refusal branch in the test.
struct RefListCase {
  const char* name;
  const char* refs;
  const char* in_list;  // nullptr: refused
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages in
// place of the struct's raw bytes.
void PrintTo(const RefListCase& c, std::ostream* os) { *os << c.name; }

class RefListTest : public MergeTest, public ::testing::WithParamInterface<RefListCase> {};

TEST_P(RefListTest, AcceptedListIsSentAsNumbersAndARefusedOneSendsNothing) {
  const RefListCase& c = GetParam();
  // Gives the object one merge field, so that the later check for an empty options list has
  // something that must have been cleared.
  merge_.addMergeField(Variant("d"), Variant("[x]"));
  // The same database under another spelling, to see whether it was applied.
  const std::string other = "DRIVER=SQLite3;Database=" + db_.path();
  // Starts after the preparation, so Sent() holds just what the call below sends.
  StartTap();
  merge_.GetEmailAddresses(c.refs, other);
  EXPECT_EQ(merge_.ReturnMergeOptionsList(), "");  // emptied either way
  if (c.in_list) {
    EXPECT_EQ(Sent(), std::vector<std::string>{RecipientsSql(c.in_list)});
    EXPECT_EQ(merge_.LastError, "");
    // An accepted list also moves the page context to the given connection string; the refused
    // branch below expects the old one to stay.
    EXPECT_EQ(CurrentPageContext().ConnectionString, other);
  } else {
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(merge_.LastError, "No email refs entered");
    EXPECT_EQ(CurrentPageContext().ConnectionString, db_.connection_string());
  }
}

// One bad item refuses the whole list: "1,,2" and "1," each contain an empty item. 2147483648 is
// 2^31, one more than a signed 32-bit number can hold, while -7 is accepted because the sign is
// allowed. Blanks around an item are dropped, since the numbers are written out anew. The case
// names become part of the test names, so they must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(Lists, RefListTest,
                         ::testing::Values(RefListCase{"Empty", "", nullptr},
                                           RefListCase{"One", "1", "1"},
                                           RefListCase{"Blanks", " 3 , 4 ", "3,4"},
                                           RefListCase{"Letter", "1,a", nullptr},
                                           RefListCase{"EmptyItem", "1,,2", nullptr},
                                           RefListCase{"TrailingComma", "1,", nullptr},
                                           RefListCase{"PastLong", "2147483648", nullptr},
                                           RefListCase{"Negative", "-7", "-7"},
                                           RefListCase{"Injection", "1);DELETE email--", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

class RecipientsTest : public MergeTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because Exec needs the database that it opens.
    MergeTest::SetUp();
    // Names with markup characters, missing and empty parts, no owner at all.
    Exec(
        "INSERT INTO individual (individual_ref, forenames, surname) VALUES "
        "(2101, 'Ann & <Jo>', 'Brook'), (2102, NULL, 'Aston'), (2103, '', NULL)");
    Exec(
        "INSERT INTO organisation (organisation_ref, company_name) VALUES (2101, 'Cole <&> Co'), "
        "(2102, '')");
    // 2101 and 2102 belong to individuals, 2103 to an organisation and 2104 to nobody. 2105 has
    // both owners, but their names are NULL or empty. 2106 has an owner and no address.
    Exec(
        "INSERT INTO email (email_ref, email_address, individual_ref, organisation_ref) VALUES "
        "(2101, 'ann@example.org', 2101, NULL), (2102, 'a<b>@example.org', 2102, NULL), "
        "(2103, 'c@example.com', NULL, 2101), (2104, 'none@example.org', NULL, NULL), "
        "(2105, 'blank@example.org', 2103, 2102), (2106, NULL, 2101, NULL)");
  }
};

TEST_F(RecipientsTest, PartsPresentOnlyWhenGivenAndTextEncoded) {
  // The sort keys explain the order: 2104 has NULL and comes first, 2105 falls through its NULL
  // surname to the company name '' and comes next, then Aston, Brook and Cole. 2106 is dropped for
  // its NULL address. Rows without a usable name show the address alone, with no blank before the
  // bracket.
  EXPECT_EQ(merge_.GetEmailAddresses("2101,2102,2103,2104,2105,2106"),
            "<option>(none@example.org)</option>"
            "<option>(blank@example.org)</option>"
            "<option>Aston (a&lt;b&gt;@example.org)</option>"
            "<option>Ann &amp; &lt;Jo&gt; Brook (ann@example.org)</option>"
            "<option>Cole &lt;&amp;&gt; Co (c@example.com)</option>");
  EXPECT_EQ(merge_.LastError, "");
}

TEST_F(RecipientsTest, OutsideAListTheTextsRunTogether) {
  // The refs are given as 2103 then 2102, yet Aston comes before Cole: the order comes from the
  // query and not from the argument.
  EXPECT_EQ(merge_.GetEmailAddresses("2103, 2102", "", false),
            "Aston (a&lt;b&gt;@example.org)Cole &lt;&amp;&gt; Co (c@example.com)");
  EXPECT_EQ(merge_.GetEmailAddresses("2106", "", false), "");  // no address: no recipient
  EXPECT_EQ(merge_.GetEmailAddresses("424242"), "");
}

TEST_F(RecipientsTest, DemoRecipientsSkipTheRowWithoutAnAddress) {
  EXPECT_EQ(merge_.GetEmailAddresses("2001,2002,2003,2004"),
            "<option>Ellen Ashby (ellen.ashby@example.org)</option>"
            "<option>Barnes &amp; Hale Ltd (accounts@barnes-hale.example.com)</option>"
            "<option>Tom Carter (tom.carter@example.net)</option>");
}

// By surname, else company name, without regard to case as SQL Server orders
// them, on every backend (the statement sent stays as it is).
TEST_F(RecipientsTest, OrderedByNameWithoutRegardToCase) {
  // The capitals are mixed on purpose. A comparison by character code would put Charlie and Evans
  // before apex and de Vries, because capital letters have the lower codes.
  Exec(
      "INSERT INTO individual (individual_ref, forenames, surname) VALUES "
      "(2111, 'Gwen', 'Evans'), (2112, NULL, 'de Vries'), (2113, NULL, 'Charlie')");
  Exec("INSERT INTO organisation (organisation_ref, company_name) VALUES (2111, 'apex ltd')");
  Exec(
      "INSERT INTO email (email_ref, email_address, individual_ref, organisation_ref) VALUES "
      "(2111, 'gwen@example.org', 2111, NULL), (2112, 'dv@example.org', 2112, NULL), "
      "(2113, 'apex@example.com', NULL, 2111), (2114, 'charlie@example.org', 2113, NULL)");
  StartTap();
  EXPECT_EQ(merge_.GetEmailAddresses("2111,2112,2113,2114"),
            "<option>apex ltd (apex@example.com)</option>"
            "<option>Charlie (charlie@example.org)</option>"
            "<option>de Vries (dv@example.org)</option>"
            "<option>Gwen Evans (gwen@example.org)</option>");
  EXPECT_EQ(Sent(), std::vector<std::string>{RecipientsSql("2111,2112,2113,2114")});
}

TEST_F(RecipientsTest, FailingQueryRaisesOrIsCapturedWithTheStatement) {
  // The recipient query joins this table, so dropping it makes the statement itself fail.
  Exec("DROP TABLE organisation");
  EXPECT_AUTOMATION_ERROR(merge_.GetEmailAddresses("2101"), db::kDbErrStatement);
  // When the error is raised to the caller, LastSql stays empty; it is filled when debug mode
  // captures the error.
  EXPECT_EQ(merge_.LastSql, "");
  merge_.SysDebug(true);
  EXPECT_EQ(merge_.GetEmailAddresses("2101"), "");
  EXPECT_EQ(merge_.LastSql, RecipientsSql("2101"));
  // rfind with position 0 matches at the start of the text only, so this checks that LastError
  // begins with the error number and ": ".
  EXPECT_EQ(merge_.LastError.rfind(std::to_string(db::kDbErrStatement) + ": ", 0), 0u);
}

TEST_F(RecipientsTest, EmailAddressOnlyWhenItPassesTheCheck) {
  Exec("INSERT INTO email (email_ref, email_address) VALUES (2107, 'not-an-address')");
  EXPECT_EQ(merge_.GetEmailAddress(2101), "ann@example.org");
  // An empty result has three causes that the caller cannot tell apart: an address that fails the
  // check, a NULL address and a missing row.
  EXPECT_EQ(merge_.GetEmailAddress(2107), "");
  EXPECT_EQ(merge_.GetEmailAddress(2106), "");    // Null address
  EXPECT_EQ(merge_.GetEmailAddress(424242), "");  // no row
  EXPECT_TRUE(merge_.CheckEmailAddress("x@y.org"));
  // The check is narrower than what mail systems accept: .org passes and .info does not, so a
  // stored .info address would also come back empty.
  EXPECT_FALSE(merge_.CheckEmailAddress("x@y.info"));
}

TEST_F(RecipientsTest, IndividualOfAnEmailRow) {
  StartTap();
  EXPECT_EQ(merge_.GetIndividualRef(2101), 2101);
  EXPECT_EQ(Sent(), std::vector<std::string>{
                        "SELECT isNull(individual_ref,0) FROM email WHERE email_ref= 2101"});
  // Zero covers two cases: isNull turns a NULL owner into 0, and a missing row gives 0 as well.
  EXPECT_EQ(merge_.GetIndividualRef(2103), 0);    // an organisation's
  EXPECT_EQ(merge_.GetIndividualRef(424242), 0);  // no row
}

TEST_F(RecipientsTest, EmailLookupFailureIsCapturedOnlyInDebugMode) {
  Exec("DROP TABLE email");
  EXPECT_AUTOMATION_ERROR(merge_.GetEmailAddress(2101), db::kDbErrStatement);
  EXPECT_AUTOMATION_ERROR(merge_.GetIndividualRef(2101), db::kDbErrStatement);
  merge_.SysDebug(true);
  // A marker value: the captured failure of GetEmailAddress sets LastError but must leave LastSql
  // alone, unlike GetEmailAddresses, which stores its statement there.
  merge_.LastSql = "kept";
  EXPECT_EQ(merge_.GetEmailAddress(2101), "");
  EXPECT_NE(merge_.LastError, "");
  EXPECT_EQ(merge_.LastSql, "kept");
  EXPECT_AUTOMATION_ERROR(merge_.GetIndividualRef(2101), db::kDbErrStatement);  // never trapped
}

}  // namespace
}  // namespace mervox::merge_test
