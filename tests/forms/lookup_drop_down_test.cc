// address.AddressDropDownList and the type-list rule: which lists run a query,
// the statement text, the options and the debug dump.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_rows.h"
#include "forms/forms_fixture.h"
#include "mervox/error.h"

namespace mervox::forms_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Type lists are tested in two layers: first the parser that turns text into numbers and back into
// SQL text, then the drop-down that puts that text in its IN clause. A list that fails to parse
// stops the drop-down before it sends a statement, so the result is Empty. The drop-down tests tap
// the statements around a call and compare both the SQL and the HTML. The debug tests read
// LastError, which stays on the shared address object between calls.
struct ListCase {
  const char* list;
  const char* in_list;  // nullptr: not a type list
};
// GoogleTest finds this overload through the parameter's namespace and uses it to show the list in
// test output, where it would otherwise print raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << '"' << c.list << '"'; }

class RefListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(RefListTest, AcceptsOnlyWholeNumbersInRange) {
  const ListCase& c = GetParam();
  std::optional<std::vector<int32_t>> refs = forms::ParseRefList(c.list);
  if (c.in_list == nullptr) {
    EXPECT_FALSE(refs.has_value()) << c.list;
  } else {
    // The fatal check ends the test here, because the next line dereferences the optional.
    ASSERT_TRUE(refs.has_value()) << c.list;
    EXPECT_EQ(forms::RefListSql(*refs), c.in_list);
  }
}

// Accepted lists come back normalised: " 3 , 4 " becomes "3,4" and "007" becomes "7". Both 32-bit
// limits pass and one step beyond either fails. Spaces around a number are dropped, but a tab is
// refused, and one bad item such as the gap in "3,,4" rejects the whole list.
INSTANTIATE_TEST_SUITE_P(
    Lists, RefListTest,
    ::testing::Values(ListCase{"3,4,5", "3,4,5"}, ListCase{" 3 , 4 ", "3,4"}, ListCase{"-1", "-1"},
                      ListCase{"007", "7"}, ListCase{"-0", "0"},
                      ListCase{"2147483647,-2147483648", "2147483647,-2147483648"},
                      ListCase{"", nullptr}, ListCase{" ", nullptr}, ListCase{"3;4", nullptr},
                      ListCase{"a", nullptr}, ListCase{"3,,4", nullptr}, ListCase{"3,", nullptr},
                      ListCase{"1.5", nullptr}, ListCase{"+3", nullptr}, ListCase{"-", nullptr},
                      ListCase{"3\t", nullptr}, ListCase{"2147483648", nullptr},
                      ListCase{"-2147483649", nullptr},
                      ListCase{"99999999999999999999999", nullptr}));

class DropDownTest : public FormsTest {};

TEST_F(DropDownTest, InvalidListGivesEmptyWithoutQuery) {
  // 4294967299 is 2^32 + 3, so a parser that wrapped to 32 bits would read it as the valid type 3.
  for (const char* list : {"", "3;4", "3,x", "4294967299"}) {
    StartTap();
    Variant result = address_.AddressDropDownList(list, 3);
    EXPECT_TRUE(result.IsEmpty()) << list;
    // This looks at the unfiltered statements, so even a setting or label lookup would fail the
    // test.
    EXPECT_THAT(Sent(), IsEmpty()) << list;
  }
}

TEST_F(DropDownTest, SelectWithOneOptionSelected) {
  StartTap();
  Variant result = address_.AddressDropDownList(" 3, 4 ,5", 4);
  // The numbers keep the caller's order without their spaces, while the options follow the
  // description: Delivery (5), Home (3), Work (4). The two spaces before ORDER BY are where a code
  // filter would stand.
  EXPECT_THAT(SentQueries(),
              ElementsAre("SELECT lookup_ref, lookup_full_desc FROM lookup WHERE lookup_ref IN "
                          "(3,4,5)  ORDER BY lookup_full_desc"));
  EXPECT_EQ(CStr(result),
            "<select class=\"AnswerText\" id=\"LocType\" name=\"LocType\">\r\n"
            "\t<option value=\"5\">Delivery</option>\r\n"
            "\t<option value=\"3\">Home</option>\r\n"
            "\t<option value=\"4\" selected>Work</option>\r\n"
            "</select>");
}

TEST_F(DropDownTest, DefaultMatchingNoRowSelectsNothingAndSelectIdIsKept) {
  std::string select = CStr(address_.AddressDropDownList("3,4", 99, "Odd\"Id"));
  EXPECT_EQ(select.find(" selected"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(select.rfind("<select class=\"AnswerText\" id=\"Odd\"Id\" name=\"Odd\"Id\">", 0), 0u);
}

TEST_F(DropDownTest, NoRowGivesEmpty) {
  // The list is valid and the query runs, but with no row the result is Empty and not a select
  // without options.
  EXPECT_TRUE(address_.AddressDropDownList("999,1000", 999).IsEmpty());
}

// The contains flag chooses between keeping the codes that start with the prefix and leaving them
// out.
struct FilterCase {
  const char* prefix;
  bool contains;
  const char* filter;  // between ") " and " ORDER BY"
  std::vector<std::string> values;
};
void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << "prefix \"" << c.prefix << "\"" << (c.contains ? " contains" : "");
}

// The fixture already derives from GoogleTest's Test class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class DropDownFilterTest : public DropDownTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(DropDownFilterTest, FiltersOnCodePrefix) {
  const FilterCase& c = GetParam();
  StartTap();
  Variant result = address_.AddressDropDownList("30,31,32", 30, "EmailType", c.contains, c.prefix);
  EXPECT_THAT(SentQueries(),
              ElementsAre(std::string("SELECT lookup_ref, lookup_full_desc FROM lookup WHERE "
                                      "lookup_ref IN (30,31,32) ") +
                          c.filter + " ORDER BY lookup_full_desc"));
  std::vector<std::string> values;
  // A filter that matches no row gives Empty, which is read here as a select without values.
  const std::string select = result.IsEmpty() ? "" : CStr(result);
  for (size_t at = select.find("value=\""); at != std::string::npos;
       at = select.find("value=\"", at + 1)) {
    // The offset 7 is the length of value=" and the text runs up to the next quote.
    values.push_back(select.substr(at + 7, select.find('"', at + 7) - at - 7));
  }
  EXPECT_EQ(values, c.values);
}

// Only type 31 has a code starting with WWW, so the two flag settings split the list into 31 and
// the rest. An empty prefix adds no filter under either setting, and the quote in O'B is doubled
// inside the SQL literal.
INSTANTIATE_TEST_SUITE_P(
    Filters, DropDownFilterTest,
    ::testing::Values(FilterCase{"WWW", false, " AND NOT  lookup_code LIKE 'WWW%'", {"30", "32"}},
                      FilterCase{"WWW", true, " AND  lookup_code LIKE 'WWW%'", {"31"}},
                      FilterCase{"", true, "", {"30", "31", "32"}},
                      FilterCase{"", false, "", {"30", "31", "32"}},
                      FilterCase{"O'B", true, " AND  lookup_code LIKE 'O''B%'", {}},
                      FilterCase{
                          "O'B", false, " AND NOT  lookup_code LIKE 'O''B%'", {"30", "31", "32"}}));

TEST_F(DropDownTest, ConnectionStringArgumentStays) {
  const std::string own = CurrentPageContext().ConnectionString;
  // The page's own connection now names an unusable path, so the call can succeed only through the
  // argument, which then remains as the page's connection.
  CurrentPageContext().ConnectionString = "Driver=SQLite3;Database=/nonexistent/x.db";
  EXPECT_FALSE(address_.AddressDropDownList("3", 3, "LocType", false, "", own).IsEmpty());
  EXPECT_EQ(CurrentPageContext().ConnectionString, own);
}

TEST_F(DropDownTest, DebugDumpAfterSuccessAndForInvalidList) {
  CurrentPageContext().DebugMode = true;
  address_.AddressDropDownList("30,31", 30, "EmailType", false, "WWW");
  EXPECT_EQ(address_.LastError,
            "Query:SELECT lookup_ref, lookup_full_desc FROM lookup WHERE lookup_ref IN (30,31)  "
            "AND NOT  lookup_code LIKE 'WWW%' ORDER BY lookup_full_desc<br>Contains:WWW<br>"
            "Contains Bool:False");
  // The invalid list built no statement, so the query part is blank; the dump replaces the text of
  // the call before.
  address_.AddressDropDownList("x", 30, "EmailType", true, "");
  EXPECT_EQ(address_.LastError, "Query:<br>Contains:<br>Contains Bool:True");

  // With ErrorsOnly set, a successful call leaves LastError untouched.
  CurrentPageContext().ErrorsOnly = true;
  address_.LastError = "kept";
  address_.AddressDropDownList("30", 30);
  EXPECT_EQ(address_.LastError, "kept");
}

// A lookup without a description fails at its option: trapped with DebugMode
// (the select so far comes back), raised without it.
TEST_F(DropDownTest, NullDescriptionFailsAtItsRow) {
  Exec(
      "INSERT INTO lookup (lookup_ref, lookup_type_ref, lookup_code, lookup_full_desc) "
      "VALUES (90, 5, 'ZZZ', NULL)");
  EXPECT_AUTOMATION_ERROR(address_.AddressDropDownList("3,90", 3), kErrInvalidNull);
  EXPECT_EQ(address_.LastError, "");

  CurrentPageContext().DebugMode = true;
  CurrentPageContext().ErrorsOnly = true;
  Variant partial = address_.AddressDropDownList("3,90", 3);
  // NULL sorts first, so the failing row is the first: the select holds its opening only.
  EXPECT_EQ(CStr(partial), "<select class=\"AnswerText\" id=\"LocType\" name=\"LocType\">\r\n");
  // ErrorsOnly doesn't suppress this dump, because the call failed: the trapped error comes first
  // and the query details follow on the next line.
  EXPECT_EQ(address_.LastError,
            "94: Invalid use of Null\r\nQuery:SELECT lookup_ref, lookup_full_desc FROM lookup "
            "WHERE lookup_ref IN (3,90)  ORDER BY lookup_full_desc<br>Contains:<br>Contains "
            "Bool:False");
}

TEST_F(DropDownTest, OptionTextIsTheLookupLabelUnencoded) {
  // The stored label takes the place of the lookup's own description, Work, in the option.
  SetLabel("Lookup", "4", "<b>Office</b>");
  std::string select = CStr(address_.AddressDropDownList("4", 0));
  EXPECT_NE(select.find("\t<option value=\"4\"><b>Office</b></option>\r\n"), std::string::npos);
}

}  // namespace
}  // namespace mervox::forms_test
