// Stored procedures of the embedded engine: typed positional parameters,
// result sets and return values.
#include <gtest/gtest.h>

#include "mervox/db/connection.h"
#include "support/site_fixture.h"

namespace mervox::db {
namespace {

using mervox::testing::DemoSiteTest;

// Calls stored procedures through a connection to the demo site's database and checks the two
// parts of a ProcedureResult, its rows and its return value. Some procedures come with the
// database; others are added by a test as a row of mervox_procedure, holding the name, the
// parameter names and the body, before the call that uses them. The small functions at the top
// pair a value with the matching ParamType. Keys returned by one call are passed to the next, so
// the order of calls within a test matters.
Parameter Long(const char* name, int32_t v) { return {name, ParamType::Long, Variant(v)}; }
Parameter Int(const char* name, int16_t v) { return {name, ParamType::Integer, Variant(v)}; }
Parameter Text(const char* name, const char* v) { return {name, ParamType::Text, Variant(v)}; }
Parameter Bool(const char* name, bool v) { return {name, ParamType::Boolean, Variant(v)}; }

class ProcedureTest : public DemoSiteTest {
 protected:
  // The base class is constructed before this initializer runs, so db_ is ready here, and c_ is
  // destroyed before the base is.
  Connection c_ = db_.Open();
};

TEST_F(ProcedureTest, InsertReturnsTheNewKeyAndReadsBack) {
  ProcedureResult inserted = c_.CallProcedure(
      "usp_insertNewPageInstance", {Long("@ReportRef", 1), Text("@PageName", "North"),
                                    Int("@PageReportRef", 2), Text("@ContextUser", "anne")});
  // Fatal, because the key read from this value is the input of the calls below.
  ASSERT_EQ(inserted.return_value.type(), VarType::Long);
  int32_t key = inserted.return_value.AsLong();
  EXPECT_GT(key, 1);  // after the demo page instances
  // The procedure reports the new key as its return value and gives no result set.
  EXPECT_FALSE(inserted.rows.HasColumns());

  ProcedureResult page = c_.CallProcedure("usp_getReportPageInstanceFromRptPgInstanceRef",
                                          {Long("@PageInstanceRef", key)});
  ASSERT_FALSE(page.rows.Eof());
  EXPECT_EQ(page.rows.Field("Report_REF"), Variant(int32_t{1}));
  EXPECT_EQ(page.rows.Field("pagename"), Variant("North"));
  // Sent as an Integer and read back with 16 bits, whereas Report_REF, sent as a Long, has 32.
  EXPECT_EQ(page.rows.Field("PageReport_REF"), Variant(int16_t{2}));
  // No parameter carried a status, so the 1 was supplied on the database's side.
  EXPECT_EQ(page.rows.Field("PageReportStatus"), Variant(int32_t{1}));
  EXPECT_TRUE(page.return_value.IsEmpty());  // no RETURN in the body

  // The name is in capitals on purpose: procedures are found whatever the case of their name.
  ProcedureResult next =
      c_.CallProcedure("USP_GETNEXTPAGEINSTANCEREFFROMREPORTREF", {Long("@ReportRef", 1)});
  // The 2 is the page number inserted above for report 1.
  EXPECT_EQ(next.rows.Field("maxPageReport_Ref"), Variant(int32_t{2}));
  next = c_.CallProcedure("usp_getnextPageInstanceRefFromReportRef", {Long("@ReportRef", 99)});
  // For report 99 the result is a row holding 0, not an empty set or Null.
  EXPECT_EQ(next.rows.Field(0), Variant(int32_t{0}));
}

TEST_F(ProcedureTest, ParametersRoundTripWithTheirTypes) {
  // The value has a doubled apostrophe and a single one. Had it been read as part of an SQL
  // literal, the pair would have shrunk to one, so reading it back unchanged shows that it travels
  // as a value.
  ProcedureResult inserted =
      c_.CallProcedure("usp_insertNewReportParameter",
                       {Text("@ParameterName", "Region"), Text("@ParameterValue", "O''Neil's"),
                        Text("@ParameterPrompt", "Region"), Bool("@ParameterUserDefined", true),
                        Long("@ParameterValueType", 3), Text("@ParameterContextRef", "anne"),
                        Bool("@ParameterPublic", false)});
  int32_t key = inserted.return_value.AsLong();
  // Points parameter definition 2 of page instance 1 at the value just inserted; the read below
  // finds it through the page instance.
  c_.CallProcedure("usp_updateXrefReportParamTable",
                   {Long("@ReportPageInstanceRef", 1), Long("@ReportParameterDefRef", 2),
                    Long("@ReportParameterRef", key), Text("@UserContext", "anne")});
  ProcedureResult read = c_.CallProcedure("usp_getReportParameterPropsFromPageInstanceRef",
                                          {Long("@PageInstanceRef", 1)});
  ASSERT_EQ(read.rows.RowCount(), 1u);  // the new value replaced the old one
  EXPECT_EQ(read.rows.Field("reportparameter_REF"), Variant(key));
  // Booleans come back as Booleans from this procedure, while usp_echo below, which selects a bare
  // parameter, gives 1.
  EXPECT_EQ(read.rows.Field("rpParameterUserDefined"), Variant(true));
  EXPECT_EQ(read.rows.Field("parameterpublic"), Variant(false));
  EXPECT_EQ(read.rows.Field("rpparametervalue"), Variant("O''Neil's"));  // stored as sent
  EXPECT_EQ(read.rows.Field("rpparameterValueType"), Variant(int32_t{3}));
}

TEST_F(ProcedureTest, ValuesAreConvertedToTheParameterType) {
  // The \n is a real line break within the stored body and separates its two statements, the
  // SELECT and the RETURN.
  c_.Execute(
      "INSERT INTO mervox_procedure (name, params, body) VALUES ('usp_echo', "
      "'@i, @l, @d, @c, @b, @t, @n', "
      "'SELECT @i AS i, @l AS l, @d AS d, @c AS c, @b AS b, @t AS t, @n AS n\nRETURN @l + 1')");
  // The ParamType decides what the body sees, not the type the Variant arrives with: the text "12"
  // becomes a number, the number 7 becomes text, and Null stays Null.
  ProcedureResult r = c_.CallProcedure(
      "usp_echo", {{"@i", ParamType::Integer, Variant("12")},
                   {"@l", ParamType::Long, Variant(41.6)},
                   {"@d", ParamType::Date, Variant(MakeDate(2024, 3, 5, 10, 30, 0))},
                   {"@c", ParamType::Currency, Variant(Currency{123400})},
                   {"@b", ParamType::Boolean, Variant("True")},
                   {"@t", ParamType::Text, Variant(int32_t{7})},
                   {"@n", ParamType::Text, Variant::Null()}});
  EXPECT_EQ(r.rows.Field("i"), Variant(int32_t{12}));
  // 41.6 is rounded to 42, not cut to 41. The conversion comes before the body runs, which is why
  // RETURN @l + 1 gives 43 and not 42.6.
  EXPECT_EQ(r.rows.Field("l"), Variant(int32_t{42}));
  EXPECT_EQ(r.rows.Field("d"), Variant("2024-03-05 10:30:00"));  // dates go as ISO text
  // 123400 ten-thousandths are 12.34, which comes back as a Double.
  EXPECT_EQ(r.rows.Field("c"), Variant(12.34));
  EXPECT_EQ(r.rows.Field("b"), Variant(int32_t{1}));
  EXPECT_EQ(r.rows.Field("t"), Variant("7"));
  EXPECT_TRUE(r.rows.Field("n").IsNull());
  EXPECT_EQ(r.return_value, Variant(int32_t{43}));
}

TEST_F(ProcedureTest, ReturnOfNullIsZeroAndEndsTheBody) {
  c_.Execute(
      "INSERT INTO mervox_procedure (name, params, body) VALUES ('usp_stop', '', "
      "'SELECT 1 AS one\nRETURN SCOPE_IDENTITY()\nSELECT 2 AS two')");
  ProcedureResult r = c_.CallProcedure("usp_stop", {});
  // The body inserts nothing, so SCOPE_IDENTITY() is Null there. A RETURN of Null gives a Long 0,
  // unlike a body without RETURN, whose return value is Empty.
  EXPECT_EQ(r.return_value, Variant(int32_t{0}));
  // The rows of the SELECT that ran before the RETURN are kept.
  EXPECT_TRUE(r.rows.HasField("one"));
}

// A call reads its procedure and runs the body's statements each in a read or
// write of the database that ends with the call: between calls another
// connection writes and checkpoints the whole log (which waits for every
// reader), and each call sees what was written before it, also when the body
// failed, and from the calls that find their statements kept prepared on.
TEST_F(ProcedureTest, ACallLeavesNoReadOfTheDatabaseOpen) {
  // usp_undeclared declares @a but uses @b, so its call fails in the body, after the procedure
  // itself was found and read.
  c_.Execute(
      "INSERT INTO mervox_procedure (name, params, body) VALUES ('usp_count_then_add', '@a', "
      "'SELECT count(*) AS n FROM location WHERE town = @a\nINSERT INTO location (town) VALUES "
      "(@a)'), ('usp_count', '@a', 'SELECT count(*) AS n FROM location WHERE town = @a'), "
      "('usp_undeclared', '@a', 'SELECT count(*) AS n FROM location WHERE town = @b')");
  Connection other = db_.Open();
  // A round adds two rows, one by the other connection and one by usp_count_then_add, which counts
  // before it inserts. At call 1 two rows exist, the other connection makes it three, the first
  // procedure reads 3 and adds one, and usp_count reads 4.
  for (int call = 0; call < 3; ++call) {
    other.Execute("INSERT INTO location (town) VALUES ('Between')");
    EXPECT_EQ(c_.CallProcedure("usp_count_then_add", {Text("@a", "Between")}).rows.Field("n"),
              Variant(int32_t{2 * call + 1}));
    EXPECT_EQ(c_.CallProcedure("usp_count", {Text("@a", "Between")}).rows.Field("n"),
              Variant(int32_t{2 * call + 2}));
    EXPECT_THROW(c_.CallProcedure("usp_undeclared", {Text("@a", "Between")}), DbError);
    // Runs right after the failed call, so a read left open by it would show here too. The first
    // column of the answer is SQLite's busy flag, 0 when the checkpoint was not blocked.
    Recordset checkpoint = other.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    EXPECT_EQ(checkpoint.Field(0), Variant(int32_t{0})) << "busy at call " << call;
  }
}

TEST_F(ProcedureTest, CallErrors) {
  // Returns the error's text, or "no error" when the call succeeds, so that a missing error shows
  // up as a mismatch. An exception of another type is not caught and fails the test.
  auto description = [&](const std::string& name, const std::vector<Parameter>& params) {
    try {
      c_.CallProcedure(name, params);
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), kDbErrStatement);
      return e.description();
    }
    return std::string("no error");
  };
  EXPECT_EQ(description("usp_missing", {}), "Could not find stored procedure 'usp_missing'.");
  // The first parameter is supplied, so the message names the next one that is missing.
  EXPECT_EQ(description("usp_updateReport", {Long("@ReportRef", 1)}),
            "Procedure or function 'usp_updateReport' expects parameter '@ReportName', which "
            "was not supplied.");
  EXPECT_EQ(description("usp_getReportPropsFromReportRef", {Long("@a", 1), Long("@b", 2)}),
            "Procedure or function usp_getReportPropsFromReportRef has too many arguments "
            "specified.");
  // Storing the row succeeds although the body uses an undeclared name; the error comes with the
  // call.
  c_.Execute(
      "INSERT INTO mervox_procedure (name, params, body) VALUES ('usp_bad', '@a', "
      "'SELECT @b')");
  EXPECT_EQ(description("usp_bad", {Long("@a", 1)}), "Must declare the scalar variable \"@b\".");
  // A body is refused as a batch is: an IN list without values never reads as false.
  c_.Execute(
      "INSERT INTO mervox_procedure (name, params, body) VALUES ('usp_empty_in', '@a', "
      "'SELECT count(*) FROM member WHERE member_ref IN () OR member_ref = @a')");
  // SQLite itself accepts IN () and treats it as false, so without this refusal the call would
  // return a count.
  EXPECT_EQ(description("usp_empty_in", {Long("@a", 1)}),
            "Incorrect syntax near ')': an IN list needs at least one value.");
  EXPECT_THROW(c_.CallProcedure("usp_echo_wrong_type", {}), DbError);
  // A value that cannot be converted to its parameter's type raises AutomationError and not
  // DbError, so this case cannot go through description.
  EXPECT_THROW(c_.CallProcedure("usp_getReportPropsFromReportRef",
                                {{"@ReportRef", ParamType::Long, Variant("abc")}}),
               AutomationError);
}

}  // namespace
}  // namespace mervox::db
