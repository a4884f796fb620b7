/*
 * Tests GetWebConfig and GetWebText, which look for a value in a dictionary held by the page
 * context and then in the table web_config or web_text. The helpers of SettingsTest fill the
 * tables and install dictionaries; many tests store different values in the two places, so the
 * result tells which one was read. AdminMode passes over both dictionaries. Label-edit mode,
 * decided by three settings, makes GetWebText mark up its result and insert labels that the table
 * lacks. Queries are counted and compared through the db tap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mervox/collections.h"
#include "mervox/db/connection.h"
#include "mervox/general.h"
#include "support/site_fixture.h"

namespace mervox {
namespace {

using general::WebConfigValueType;
using enum general::WebConfigValueType;

class SettingsTest : public testing::SiteTest {
 protected:
  // The key is plain text and gets quoted here, but value_sql goes into the statement as it
  // stands. The caller writes the quotes itself, as in "'v'", or passes NULL without them.
  void StoreSetting(const std::string& key, const std::string& value_sql) {
    general::ExecuteSql("INSERT INTO web_config (global_config, setting) VALUES ('" +
                            general::SqlQuote(key) + "', " + value_sql + ")",
                        "");
  }
  // As with StoreSetting, value_sql is a piece of SQL. A row is found only while TextSetId in the
  // page context equals its text_id, which is 0 unless a test sets it.
  void StoreText(const std::string& area, const std::string& label, int text_id,
                 const std::string& value_sql) {
    general::ExecuteSql(
        "INSERT INTO web_text (web_text_area, web_text_label, text_id, web_text) VALUES ('" +
            general::SqlQuote(area) + "', '" + general::SqlQuote(label) + "', " +
            std::to_string(text_id) + ", " + value_sql + ")",
        "");
  }
  // Replaces whatever dictionary the context holds. The context and the caller share the returned
  // one, so a test can go on filling it after it is installed.
  std::shared_ptr<MemoryAppDictionary> ConfigDictionary() {
    auto dictionary = std::make_shared<MemoryAppDictionary>();
    CurrentPageContext().WebConfigCache = dictionary;
    return dictionary;
  }
  // Items are keyed by area, label and text set number run together without a separator: General,
  // Email and set 2 give "GeneralEmail2".
  std::shared_ptr<MemoryAppDictionary> TextDictionary() {
    auto dictionary = std::make_shared<MemoryAppDictionary>();
    CurrentPageContext().WebTextCache = dictionary;
    return dictionary;
  }
  // The condition is pasted in unchanged and nothing is added for the text set, so rows of all
  // sets count unless the condition names one.
  int64_t LabelRows(const std::string& where) {
    return CLng(general::GetSqlValue("SELECT COUNT(*) FROM web_text WHERE " + where, ""));
  }
  std::string Text(const std::string& area, const std::string& label, const std::string& def) {
    return general::GetWebText(area, label, def).AsString();
  }
};

// --- GetWebConfig ----------------------------------------------------------

struct ConfigCase {
  const char* name;
  Variant stored;  // Empty: no row / no item
  general::WebConfigValueType type;
  Variant expected;
};
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

// The same cases run against the table and the dictionary, which must agree on them. A missing,
// Null or blank value gives the default of the requested type: 0, the zero date, "" or False, and
// False for kAsFound too. Integers are 16 bits wide, and a half rounds to the even neighbour, so
// "2.5" gives 2. The last case uses the type number 9 and gets the stored value back unchanged.
const ConfigCase kConfigCases[] = {
    {"MissingInteger", Variant(), kInteger, Variant(int16_t{0})},
    {"MissingDate", Variant(), kDate, Variant(Date{})},
    {"MissingText", Variant(), kText, Variant("")},
    {"MissingBoolean", Variant(), kBoolean, Variant(false)},
    {"MissingOther", Variant(), kAsFound, Variant(false)},
    {"NullIsMissingInteger", Variant::Null(), kInteger, Variant(int16_t{0})},
    {"NullIsMissingOther", Variant::Null(), kAsFound, Variant(false)},
    {"BlankIsMissingInteger", Variant(""), kInteger, Variant(int16_t{0})},
    {"BlankIsMissingDate", Variant(""), kDate, Variant(Date{})},
    {"BlankIsMissingBoolean", Variant(""), kBoolean, Variant(false)},
    {"BlankIsMissingText", Variant(""), kText, Variant("")},
    {"BlankIsMissingOther", Variant(""), kAsFound, Variant(false)},
    // Blanks only count as missing too, in the dictionary as in the table.
    {"SpacesAreMissingInteger", Variant("   "), kInteger, Variant(int16_t{0})},
    {"SpacesAreMissingDate", Variant(" "), kDate, Variant(Date{})},
    {"SpacesAreMissingText", Variant("  "), kText, Variant("")},
    {"SpacesAreMissingBoolean", Variant("   "), kBoolean, Variant(false)},
    {"SpacesAreMissingOther", Variant("  "), kAsFound, Variant(false)},
    {"Integer", Variant("42"), kInteger, Variant(int16_t{42})},
    {"IntegerRoundsHalfToEven", Variant("2.5"), kInteger, Variant(int16_t{2})},
    {"Date", Variant("2024-03-05"), kDate, Variant(MakeDate(2024, 3, 5))},
    {"Text", Variant("10.0.0.1"), kText, Variant("10.0.0.1")},
    {"TextFalseStaysText", Variant("False"), kText, Variant("False")},
    {"TextZeroStaysText", Variant("0"), kText, Variant("0")},
    {"BooleanWord", Variant("tRUE"), kBoolean, Variant(true)},
    {"BooleanFalseWord", Variant("false"), kBoolean, Variant(false)},
    {"BooleanNumber", Variant("7"), kBoolean, Variant(true)},
    {"BooleanZero", Variant("0"), kBoolean, Variant(false)},
    {"OtherAsStored", Variant("anything"), WebConfigValueType(9), Variant("anything")},
};

class GetWebConfigTest : public SettingsTest, public ::testing::WithParamInterface<ConfigCase> {};

// An Empty value stores no row at all, while Null stores a row whose setting is NULL; both must
// give the default. Other values are put between quotes without escaping, so a case must not
// contain a single quote.
TEST_P(GetWebConfigTest, FromDatabase) {
  const ConfigCase& c = GetParam();
  if (!c.stored.IsEmpty()) {
    StoreSetting("key", c.stored.IsNull() ? std::string("NULL") : "'" + c.stored.AsString() + "'");
  }
  EXPECT_EQ(general::GetWebConfig("key", c.type), c.expected);
}

TEST_P(GetWebConfigTest, FromDictionary) {
  const ConfigCase& c = GetParam();
  auto dictionary = ConfigDictionary();
  dictionary->Set("other", Variant("1"));  // a filled dictionary without the key reads the table
  // Null is set as a real item here, which checks that an item present but Null counts as missing.
  // For an Empty value the key is in neither place.
  if (!c.stored.IsEmpty()) dictionary->Set("key", c.stored);
  EXPECT_EQ(general::GetWebConfig("key", c.type), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GetWebConfigTest, ::testing::ValuesIn(kConfigCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored text is present and not blank, so no default applies and the conversion itself has to
// fail.
struct ConfigErrorCase {
  const char* stored;
  general::WebConfigValueType type;
  int32_t error;
};
void PrintTo(const ConfigErrorCase& c, std::ostream* os) {
  *os << '"' << c.stored << "\" as type " << static_cast<int>(c.type);
}

class GetWebConfigErrorTest : public SettingsTest,
                              public ::testing::WithParamInterface<ConfigErrorCase> {};

TEST_P(GetWebConfigErrorTest, ConversionFailuresRaise) {
  StoreSetting("key", std::string("'") + GetParam().stored + "'");
  EXPECT_AUTOMATION_ERROR(general::GetWebConfig("key", GetParam().type), GetParam().error);
}

// "40000" is a number but exceeds 32767, the largest 16-bit integer, so it overflows; the other
// three texts cannot be read as the requested type at all.
INSTANTIATE_TEST_SUITE_P(Cases, GetWebConfigErrorTest,
                         ::testing::Values(ConfigErrorCase{"abc", kInteger, kErrTypeMismatch},
                                           ConfigErrorCase{"40000", kInteger, kErrOverflow},
                                           ConfigErrorCase{"someday", kDate, kErrTypeMismatch},
                                           ConfigErrorCase{"maybe", kBoolean, kErrTypeMismatch}));

// The same padded text gives "padded" from the table and keeps its spaces from the dictionary.
// Code that fills a dictionary therefore has to trim the values itself if callers expect the
// table's result.
TEST_F(SettingsTest, DatabaseValueIsTrimmedDictionaryItemIsNot) {
  StoreSetting("key", "'  padded  '");
  EXPECT_EQ(general::GetWebConfig("key", kText), Variant("padded"));
  // Needed even though the first read has already left a dictionary in the context: this puts a
  // fresh one in its place and gives it the key.
  ConfigDictionary()->Set("key", Variant("  padded  "));
  EXPECT_EQ(general::GetWebConfig("key", kText), Variant("  padded  "));
}

TEST_F(SettingsTest, DictionaryItemOfOtherTypes) {
  auto dictionary = ConfigDictionary();
  dictionary->Set("flag", Variant(false));
  dictionary->Set("number", Variant(int32_t{7}));
  EXPECT_EQ(general::GetWebConfig("flag", kText), Variant(""));  // only a Boolean False gives ""
  EXPECT_EQ(general::GetWebConfig("flag", kAsFound), Variant(false));
  EXPECT_EQ(general::GetWebConfig("number", kAsFound), Variant(int32_t{7}));  // unchanged
  // The item is the integer 7; only the requested text type turns it into "7".
  EXPECT_EQ(general::GetWebConfig("number", kText), Variant("7"));
}

TEST_F(SettingsTest, DictionaryCostsNoQueryAndAdminModeBypassesIt) {
  StoreSetting("key", "'from table'");
  ConfigDictionary()->Set("key", Variant("from dictionary"));
  db::TapStart();
  EXPECT_EQ(general::GetWebConfig("key", kText), Variant("from dictionary"));
  // The tap has recorded nothing, so the value came from the dictionary without a query.
  EXPECT_TRUE(db::TapEntries().empty());

  // The dictionary stays installed and still holds the key, so the table's value shows that it was
  // passed over.
  CurrentPageContext().AdminMode = true;
  EXPECT_EQ(general::GetWebConfig("key", kText), Variant("from table"));
  // Exactly one query, and the check ends the test before the index below could miss.
  ASSERT_EQ(db::TapEntries().size(), 1u);
  EXPECT_EQ(db::TapEntries()[0].sql, "SELECT setting FROM web_config WHERE global_config = 'key'");
  db::TapStop();
}

TEST_F(SettingsTest, EmptyFieldGetsAnEmptyDictionary) {
  ASSERT_EQ(CurrentPageContext().WebConfigCache, nullptr);
  StoreSetting("key", "'v'");
  EXPECT_EQ(general::GetWebConfig("key", kText), Variant("v"));
  ASSERT_NE(CurrentPageContext().WebConfigCache, nullptr);
  // The value just read is not added to the new dictionary. Reading a setting does not fill the
  // cache, so the next read of the same key queries the table again.
  EXPECT_EQ(CurrentPageContext().WebConfigCache->Count(), 0);
}

TEST_F(SettingsTest, KeyIsQuoted) {
  StoreSetting("it's", "'quoted'");
  db::TapStart();
  EXPECT_EQ(general::GetWebConfig("it's", kText), Variant("quoted"));
  // The quote in the key is doubled in the statement; left single, it would end the literal after
  // "it".
  EXPECT_EQ(db::TapEntries().at(0).sql,
            "SELECT setting FROM web_config WHERE global_config = 'it''s'");
  db::TapStop();
}

// --- GetWebText ------------------------------------------------------------

TEST_F(SettingsTest, TextFromDatabaseForTheThreadsTextSet) {
  CurrentPageContext().TextSetId = 2;
  StoreText("General", "Email", 2, "'  E-mail address  '");
  // Same area and label in another text set: if the query did not filter by text_id, this row
  // could be returned instead.
  StoreText("General", "Email", 1, "'Other set'");
  StoreText("General", "Blank", 2, "'[/BLANK]'");
  StoreText("General", "blank", 2, "'[/blank]'");
  StoreText("General", "Empty", 2, "''");
  StoreText("General", "Spaces", 2, "'   '");
  StoreText("General", "Null", 2, "NULL");

  db::TapStart();
  // The stored text is trimmed at both ends, as a setting read from the table is.
  EXPECT_EQ(Text("General", "Email", "default"), "E-mail address");
  // Looks at the last entry because the label-edit switches are queried before the label.
  EXPECT_EQ(db::TapEntries().back().sql,
            "SELECT web_text FROM web_text WHERE web_text_area = 'General' AND web_text_label = "
            "'Email' AND text_id = 2");
  db::TapStop();
  // The marker [/BLANK] is how a stored label says that it is meant to be empty. A text that is
  // simply empty, all spaces or NULL gives the default, as the checks below show.
  EXPECT_EQ(Text("General", "Blank", "default"), "");
  EXPECT_EQ(Text("General", "BLANK", "default"), "");  // the table compares without case
  EXPECT_EQ(Text("Lookup", "44", "default"), "default");
  EXPECT_EQ(Text("General", "Empty", "default"), "default");
  EXPECT_EQ(Text("General", "Spaces", "default"), "default");
  EXPECT_EQ(Text("General", "Null", "default"), "default");
}

TEST_F(SettingsTest, MarkerIsCaseSensitive) {
  // The key ends in 0, the text set number of a fresh context. Only the capital form is the
  // marker, so this text is returned as it is.
  TextDictionary()->Set("GeneralX0", Variant("[/blank]"));
  EXPECT_EQ(Text("General", "X", "default"), "[/blank]");
}

TEST_F(SettingsTest, TextFromDictionaryUntrimmed) {
  CurrentPageContext().TextSetId = 2;
  StoreText("General", "Email", 2, "'table'");
  auto dictionary = TextDictionary();
  dictionary->Set("GeneralEmail2", Variant("  dictionary  "));
  dictionary->Set("GeneralBlank2", Variant("[/BLANK]"));
  dictionary->Set("GeneralNull2", Variant::Null());
  dictionary->Set("GeneralEmpty2", Variant(""));
  db::TapStart();
  EXPECT_EQ(Text("General", "Email", "default"), "  dictionary  ");
  EXPECT_EQ(Text("General", "Blank", "default"), "");
  // A Null or empty item gives the default directly. The loop below shows that the table is not
  // asked for it, so a dictionary entry without text still settles the lookup.
  EXPECT_EQ(Text("General", "Null", "default"), "default");
  EXPECT_EQ(Text("General", "Empty", "default"), "default");
  // Only the three label-edit switches were queried, never the labels.
  for (const db::TapEntry& entry : db::TapEntries()) {
    EXPECT_EQ(entry.sql.find("FROM web_text"), std::string::npos) << entry.sql;
  }
  db::TapStop();
  // A key of another text set falls back to the table.
  CurrentPageContext().TextSetId = 3;
  // The key is now "GeneralEmail3", which the dictionary lacks, and the table has a row for set 2
  // only, so the default is left.
  EXPECT_EQ(Text("General", "Email", "default"), "default");
}

// Both dictionaries contradict the tables. If the switch were still read from the dictionary, its
// True would turn on label-edit mode and the result would start with "(General/Email)", so the one
// check covers the label and the switch.
TEST_F(SettingsTest, AdminModeBypassesFilledDictionaries) {
  StoreText("General", "Email", 0, "'table text'");
  StoreSetting("globalShowLabel", "'False'");
  TextDictionary()->Set("GeneralEmail0", Variant("dictionary text"));
  ConfigDictionary()->Set("globalShowLabel", Variant("True"));
  CurrentPageContext().AdminMode = true;
  EXPECT_EQ(Text("General", "Email", "default"), "table text");  // and not in label-edit mode
}

TEST_F(SettingsTest, LabelEditModeShowsTheLabelAndItsPlaceholders) {
  StoreSetting("globalShowLabel", "'True'");
  StoreText("General", "Welcome", 0, "'Hello [/VAR], see [/VAR2]'");
  StoreText("General", "One", 0, "'Code [/VAR1]'");
  // The result starts with area and label. Each placeholder is underlined with its lower-case name
  // in italics before it, and a line for each follows at the end. [/VAR] and [/VAR2] are handled
  // as separate names although one begins like the other.
  EXPECT_EQ(Text("General", "Welcome", "x"),
            "(General/Welcome)Hello <i>(var)</i><u>[/VAR]</u>, see <i>(var2)</i><u>[/VAR2]</u>"
            "<br><b><i> VAR available</i></b><br><b><i> VAR2 available</i></b>");
  EXPECT_EQ(Text("General", "One", "x"),
            "(General/One)Code <i>(var1)</i><u>[/VAR1]</u><br><b><i> VAR1 available</i></b>");
  // With no stored text the default follows the prefix, and its lower-case [/var] is left without
  // markup.
  EXPECT_EQ(Text("General", "Missing", "Default [/var]"), "(General/Missing)Default [/var]");
  EXPECT_EQ(Text("General", "Missing", ""), "(General/Missing)");
}

TEST_F(SettingsTest, LabelEditModeInsertsAMissingLabelOnce) {
  // The switch is read as a Boolean, so the number 1 turns the mode on just as the word True does.
  StoreSetting("globalShowLabel", "'1'");
  StoreText("General", "email", 5, "NULL");
  // Set to 2 to show that the insert below does not use the caller's text set: the new row gets
  // text_id 1.
  CurrentPageContext().TextSetId = 2;

  db::TapStart();
  Text("General", "Phone", "Telephone");
  // The statement names no web_text column, so the new row holds NULL there and lookups go on
  // giving the default until a text is stored.
  EXPECT_EQ(db::TapEntries().back().sql,
            "INSERT INTO web_text (web_text_label, web_text_area, text_id) VALUES ('Phone', "
            "'General', 1)");
  db::TapStop();
  // The second call must find the row although it is in set 1 and has no text; a check that used
  // the caller's set 2 would insert it again.
  Text("General", "Phone", "Telephone");
  EXPECT_EQ(LabelRows("web_text_label = 'Phone' AND text_id = 1 AND web_text IS NULL"), 1);
  // Counts over all text sets, so a second row in another set would show up as well.
  EXPECT_EQ(LabelRows("web_text_label = 'Phone'"), 1);

  // Any text set and any letter case count as existing.
  Text("General", "Email", "E-mail");
  // The row stored at the start is spelled email and belongs to set 5, yet it keeps Email from
  // being inserted. The table compares without case, so a second row would raise this count to 2.
  EXPECT_EQ(LabelRows("web_text_area = 'General' AND web_text_label = 'Email'"), 1);

  // A label stored blank is found too and not inserted again on every call.
  Text("General", "", "Empty label");
  Text("General", "", "Empty label");
  EXPECT_EQ(LabelRows("web_text_label = ''"), 1);

  // Quotes in area and label are quoted.
  Text("Merge'Area", "<<Member's Name>>", "x");
  EXPECT_EQ(LabelRows("web_text_area = 'Merge''Area' AND web_text_label = '<<Member''s Name>>'"),
            1);
}

// One combination of the two address settings and the caller's address, with the mode it should
// lead to. A nullptr stores no row, which is not the same as storing a blank text.
struct EditModeCase {
  const char* name;
  const char* my_ip_only;  // nullptr: setting missing
  const char* allowed_ip;  // nullptr: setting missing
  std::string caller_ip;
  bool edit_mode;
};
void PrintTo(const EditModeCase& c, std::ostream* os) { *os << c.name; }

class LabelEditSwitchTest : public SettingsTest,
                            public ::testing::WithParamInterface<EditModeCase> {};

TEST_P(LabelEditSwitchTest, DecidesMode) {
  const EditModeCase& c = GetParam();
  // On in every case, so only the address settings and the caller decide the result.
  StoreSetting("globalShowLabel", "'True'");
  if (c.my_ip_only) StoreSetting("globalLabelsMyIPOnly", std::string("'") + c.my_ip_only + "'");
  // The key must match the spelling that GetWebText looks up; under another name the row would not
  // be found and the cases with a matching address would fail.
  if (c.allowed_ip) StoreSetting("globalLablesIPAddress", std::string("'") + c.allowed_ip + "'");
  CurrentPageContext().CallerIP = c.caller_ip;
  // No label L is stored, so the default comes back in both modes and only the prefix shows which
  // one was on.
  EXPECT_EQ(Text("General", "L", "text"), c.edit_mode ? "(General/L)text" : "text");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelEditSwitchTest,
    ::testing::Values(EditModeCase{"AnyCaller", nullptr, nullptr, "1.2.3.4", true},
                      EditModeCase{"IpCheckOff", "False", "9.9.9.9", "1.2.3.4", true},
                      EditModeCase{"MatchingIp", "True", "1.2.3.4", "1.2.3.4", true},
                      EditModeCase{"MatchingIpWithSpaces", "True", " 1.2.3.4 ", " 1.2.3.4", true},
                      EditModeCase{"OtherIp", "True", "1.2.3.4", "1.2.3.5", false},
                      EditModeCase{"AllowListMissing", "True", nullptr, "1.2.3.4", false},
                      // The allow-list fails closed on blanks.
                      EditModeCase{"AllowListMissingBlankCaller", "True", nullptr, "", false},
                      EditModeCase{"AllowListBlankBlankCaller", "True", "  ", "  ", false},
                      EditModeCase{"BlankCaller", "True", "1.2.3.4", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, LabelEditModeOffWhenShowLabelIsNotTrue) {
  StoreSetting("globalShowLabel", "'0'");
  EXPECT_EQ(Text("General", "L", "text"), "text");
  // The condition is true for every row, so this shows that outside label-edit mode a missing
  // label is not inserted.
  EXPECT_EQ(LabelRows("1 = 1"), 0);
}

}  // namespace
}  // namespace mervox
