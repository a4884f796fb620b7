// VB conversion rules of Variant.
#include "mervox/variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/automation_error.h"

namespace mervox {
namespace {

// Pins the VB conversion rules of Variant and the date functions that work with it. A table drives
// the conversions: each row names an input, a function and either a result or an error number, and
// Apply turns the name into a call whose result is wrapped in a Variant for comparison. The tests
// after it cover type names, error texts, date serials and the text forms of dates. Thing is the
// live object that the conversions must refuse.
class Thing : public Object {
 public:
  std::string_view ClassName() const override { return "Thing"; }
};

// The order must match kNames in FnName, which is indexed by the enumerator's value.
enum class Fn { kCStr, kCInt, kCLng, kCBool, kCDbl, kCCur, kCDate, kIsNumeric, kIsDate };

const char* FnName(Fn fn) {
  static const char* const kNames[] = {"CStr", "CInt",  "CLng",      "CBool", "CDbl",
                                       "CCur", "CDate", "IsNumeric", "IsDate"};
  return kNames[static_cast<int>(fn)];
}

// Wrapping the results in a Variant lets one table column hold strings, numbers, booleans and
// dates alike.
Variant Apply(Fn fn, const Variant& v) {
  switch (fn) {
    case Fn::kCStr:
      return CStr(v);
    case Fn::kCInt:
      return CInt(v);
    case Fn::kCLng:
      return CLng(v);
    case Fn::kCBool:
      return CBool(v);
    case Fn::kCDbl:
      return CDbl(v);
    case Fn::kCCur:
      return CCur(v);
    case Fn::kCDate:
      return CDate(v);
    case Fn::kIsNumeric:
      return IsNumeric(v);
    case Fn::kIsDate:
      return IsDate(v);
  }
  // Reached just for a value outside the enumerators; it gives that path a return value.
  return Variant();
}

// A row expects either a value or an error. Rows written with three fields leave error at 0 and so
// expect a value.
struct Case {
  Variant in;
  Fn fn;
  Variant expected;  // ignored when error != 0
  int error = 0;
};

// A plain int would make a Long, so the cast is what yields an Integer.
Variant I(int v) { return Variant(static_cast<int16_t>(v)); }
Variant L(int32_t v) { return Variant(v); }
// Takes ten-thousandths: Cur(12345) is 1.2345 and Cur(25000) is 2.5.
Variant Cur(int64_t scaled) { return Variant(Currency{scaled}); }
Variant D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return Variant(MakeDate(y, mo, d, h, mi, s, ms));
}
// Builds a row that expects an error; the empty expected value is a filler that the loop does not
// read.
Case Err(Variant in, Fn fn, int error) { return Case{std::move(in), fn, Variant(), error}; }

// Range is checked after rounding. 32767.5 goes to the even 32768 and overflows an Integer, while
// -32768.5 goes to -32768 and fits. Cur(-25001) is -2.5001, past the half, so it gives -3. Hex
// text is read as a bit pattern: &HFFFF is -1 as 16 bits, yet &H10000 needs 32 bits and is 65536.
// An Empty variant converts to zero, but an empty string is a type mismatch. CBool does not round
// first, so "0.5" is True.
TEST(VariantConversion, Table) {
  const Variant kNull = Variant::Null();
  const Variant kThing = Variant(std::make_shared<Thing>());
  // A null object pointer is still an object variant. Converting it raises 91, where a live object
  // raises 13 and Null raises 94.
  const Variant kNothing = Variant(ObjectPtr());
  // CStr keeps 15 significant digits, so 0.1 + 0.2 prints as 0.3, and it changes to an exponent at
  // 1E+15, while 999999999999999 stays plain. A date on day zero prints its time alone, and
  // midnight on that day prints 00:00:00. Milliseconds round to the nearest second: 5.6 seconds
  // print as 06. CDate takes the number 43832.25 as a serial but refuses the text "45000".
  // IsNumeric is false for "1e400", whose conversion overflows.
  const std::vector<Case> cases = {
      // CInt: halves to the even neighbour, range 6, non-numbers 13.
      {2.5, Fn::kCInt, I(2)},
      {3.5, Fn::kCInt, I(4)},
      {-2.5, Fn::kCInt, I(-2)},
      {-3.5, Fn::kCInt, I(-4)},
      {0.5, Fn::kCInt, I(0)},
      {1.5000001, Fn::kCInt, I(2)},
      {2.4999999, Fn::kCInt, I(2)},
      {32767.0, Fn::kCInt, I(32767)},
      Err(32768.0, Fn::kCInt, 6),
      Err(32767.5, Fn::kCInt, 6),
      {-32768.5, Fn::kCInt, I(-32768)},
      Err(-32769.0, Fn::kCInt, 6),
      Err(L(40000), Fn::kCInt, 6),
      Err(std::numeric_limits<double>::quiet_NaN(), Fn::kCInt, 6),
      {"12", Fn::kCInt, I(12)},
      {" 12 ", Fn::kCInt, I(12)},
      {" \t12\r\n", Fn::kCInt, I(12)},
      {"2.5", Fn::kCInt, I(2)},
      {"+5", Fn::kCInt, I(5)},
      {"1e3", Fn::kCInt, I(1000)},
      {"&H1F", Fn::kCInt, I(31)},
      {"&hFFFF", Fn::kCInt, I(-1)},
      {"&O17", Fn::kCInt, I(15)},
      {true, Fn::kCInt, I(-1)},
      {false, Fn::kCInt, I(0)},
      {Variant(), Fn::kCInt, I(0)},
      {Cur(25000), Fn::kCInt, I(2)},
      {Variant(Date{1.5}), Fn::kCInt, I(2)},
      Err("abc", Fn::kCInt, 13),
      Err("", Fn::kCInt, 13),
      Err("12abc", Fn::kCInt, 13),
      Err(kNull, Fn::kCInt, 94),
      Err(kThing, Fn::kCInt, 13),
      // CLng
      {"2147483647", Fn::kCLng, L(2147483647)},
      {"-2147483648", Fn::kCLng, L(-2147483647 - 1)},
      Err("2147483648", Fn::kCLng, 6),
      Err(2147483647.5, Fn::kCLng, 6),
      {-2147483648.5, Fn::kCLng, L(-2147483647 - 1)},
      {"&H7FFFFFFF", Fn::kCLng, L(2147483647)},
      {"&H80000000", Fn::kCLng, L(-2147483647 - 1)},
      {"&H10000", Fn::kCLng, L(65536)},
      Err("&H100000000", Fn::kCLng, 6),
      Err("&HG", Fn::kCLng, 13),
      Err("&H", Fn::kCLng, 13),
      Err("&O8", Fn::kCLng, 13),
      Err("1e400", Fn::kCLng, 6),
      Err("inf", Fn::kCLng, 13),
      Err("nan", Fn::kCLng, 13),
      Err("0x10", Fn::kCLng, 13),
      Err("1e", Fn::kCLng, 13),
      Err(".", Fn::kCLng, 13),
      Err("1 2", Fn::kCLng, 13),
      {Cur(25000), Fn::kCLng, L(2)},
      {Cur(35000), Fn::kCLng, L(4)},
      {Cur(-25000), Fn::kCLng, L(-2)},
      {Cur(-35000), Fn::kCLng, L(-4)},
      {Cur(-25001), Fn::kCLng, L(-3)},
      Err(Cur(21474836475000), Fn::kCLng, 6),
      {Variant(Decimal{"12.5"}), Fn::kCLng, L(12)},
      {I(-7), Fn::kCLng, L(-7)},
      {true, Fn::kCLng, L(-1)},
      {Variant(), Fn::kCLng, L(0)},
      Err(kNull, Fn::kCLng, 94),
      Err(kNothing, Fn::kCLng, 91),
      // CBool
      {"True", Fn::kCBool, true},
      {"tRUE", Fn::kCBool, true},
      {"false", Fn::kCBool, false},
      {" True ", Fn::kCBool, true},
      {"0", Fn::kCBool, false},
      {"-1", Fn::kCBool, true},
      {"0.5", Fn::kCBool, true},
      {0.0, Fn::kCBool, false},
      {L(2), Fn::kCBool, true},
      {Variant(), Fn::kCBool, false},
      Err("yes", Fn::kCBool, 13),
      Err("", Fn::kCBool, 13),
      Err(kNull, Fn::kCBool, 94),
      Err(kThing, Fn::kCBool, 13),
      // CStr: numbers in VB's shortest form.
      {1.5, Fn::kCStr, "1.5"},
      {0.1 + 0.2, Fn::kCStr, "0.3"},
      {1e20, Fn::kCStr, "1E+20"},
      {1e-5, Fn::kCStr, "1E-05"},
      {0.0001, Fn::kCStr, "0.0001"},
      {1e15, Fn::kCStr, "1E+15"},
      {999999999999999.0, Fn::kCStr, "999999999999999"},
      {123456789012345678.0, Fn::kCStr, "1.23456789012346E+17"},
      {-1.5e-7, Fn::kCStr, "-1.5E-07"},
      {1e100, Fn::kCStr, "1E+100"},
      {1.0 / 3, Fn::kCStr, "0.333333333333333"},
      {2.0 / 3, Fn::kCStr, "0.666666666666667"},
      {100.0, Fn::kCStr, "100"},
      {-0.0, Fn::kCStr, "0"},
      {true, Fn::kCStr, "True"},
      {false, Fn::kCStr, "False"},
      {Variant(), Fn::kCStr, ""},
      {I(-5), Fn::kCStr, "-5"},
      {L(-2147483647 - 1), Fn::kCStr, "-2147483648"},
      {Cur(12345), Fn::kCStr, "1.2345"},
      {Cur(15000), Fn::kCStr, "1.5"},
      {Cur(-5000), Fn::kCStr, "-0.5"},
      {Cur(std::numeric_limits<int64_t>::min()), Fn::kCStr, "-922337203685477.5808"},
      {Variant(Decimal{"-12.50"}), Fn::kCStr, "-12.50"},
      {D(2020, 1, 2), Fn::kCStr, "02/01/2020"},
      {D(2020, 1, 2, 13, 4, 5), Fn::kCStr, "02/01/2020 13:04:05"},
      {D(2020, 1, 2, 13, 4, 5, 600), Fn::kCStr, "02/01/2020 13:04:06"},
      {Variant(Date{0.5}), Fn::kCStr, "12:00:00"},
      {Variant(Date{0}), Fn::kCStr, "00:00:00"},
      {D(1899, 12, 29, 6), Fn::kCStr, "29/12/1899 06:00:00"},
      Err(kNull, Fn::kCStr, 94),
      Err(kThing, Fn::kCStr, 13),
      Err(kNothing, Fn::kCStr, 91),
      // CDbl and CCur
      {"1.5", Fn::kCDbl, 1.5},
      {"-.5", Fn::kCDbl, -0.5},
      {"5.", Fn::kCDbl, 5.0},
      {"1E-2", Fn::kCDbl, 0.01},
      {true, Fn::kCDbl, -1.0},
      {Variant(), Fn::kCDbl, 0.0},
      {Cur(-12345), Fn::kCDbl, -1.2345},
      Err("abc", Fn::kCDbl, 13),
      Err("2020-01-02", Fn::kCDbl, 13),
      Err(kNull, Fn::kCDbl, 94),
      {1.23456, Fn::kCCur, Cur(12346)},
      {"12.34", Fn::kCCur, Cur(123400)},
      {I(-3), Fn::kCCur, Cur(-30000)},
      {true, Fn::kCCur, Cur(-10000)},
      Err(1e15, Fn::kCCur, 6),
      Err("x", Fn::kCCur, 13),
      // CDate: the listed texts, numbers as OLE dates.
      {"2020-01-02", Fn::kCDate, D(2020, 1, 2)},
      {"2020-1-2 13:04", Fn::kCDate, D(2020, 1, 2, 13, 4)},
      {"2020-01-02 13:04:05.25", Fn::kCDate, D(2020, 1, 2, 13, 4, 5, 250)},
      {"02/01/2020 13:04:05", Fn::kCDate, D(2020, 1, 2, 13, 4, 5)},
      {" 2/1/2020 ", Fn::kCDate, D(2020, 1, 2)},
      {"2 Jan 2020", Fn::kCDate, D(2020, 1, 2)},
      {"29 FEB 2020", Fn::kCDate, D(2020, 2, 29)},
      {"13:04", Fn::kCDate, D(1899, 12, 30, 13, 4)},
      {43832.25, Fn::kCDate, Variant(Date{43832.25})},
      {Variant(), Fn::kCDate, Variant(Date{0})},
      Err("29 Feb 2019", Fn::kCDate, 13),
      Err("31/04/2020", Fn::kCDate, 13),
      Err("2020-13-01", Fn::kCDate, 13),
      Err("2020-01-02 24:00", Fn::kCDate, 13),
      Err("2020-01-02 12:60", Fn::kCDate, 13),
      Err("2020-01-02x", Fn::kCDate, 13),
      Err("45000", Fn::kCDate, 13),
      Err("hello", Fn::kCDate, 13),
      Err("", Fn::kCDate, 13),
      Err(1e10, Fn::kCDate, 6),
      Err(kNull, Fn::kCDate, 94),
      // IsNumeric / IsDate
      {"", Fn::kIsNumeric, false},
      {" 12 ", Fn::kIsNumeric, true},
      {"1e3", Fn::kIsNumeric, true},
      {"&H10", Fn::kIsNumeric, true},
      {Variant(), Fn::kIsNumeric, true},
      {true, Fn::kIsNumeric, true},
      {Cur(1), Fn::kIsNumeric, true},
      {"1.2.3", Fn::kIsNumeric, false},
      {"1e400", Fn::kIsNumeric, false},
      {"abc", Fn::kIsNumeric, false},
      {kNull, Fn::kIsNumeric, false},
      {D(2020, 1, 2), Fn::kIsNumeric, false},
      {kThing, Fn::kIsNumeric, false},
      {"2020-01-02", Fn::kIsDate, true},
      {"2 Jan 2020", Fn::kIsDate, true},
      {"30/02/2020", Fn::kIsDate, false},
      {D(2020, 1, 2), Fn::kIsDate, true},
      {L(5), Fn::kIsDate, false},
      {kNull, Fn::kIsDate, false},
  };
  for (const Case& c : cases) {
    // The value is shown for strings alone; other inputs are labelled by type, since CStr would
    // raise on Null and on objects.
    std::string label = std::string(FnName(c.fn)) + "(" + TypeName(c.in) + " " +
                        (c.in.IsString() ? "\"" + c.in.AsString() + "\"" : "") + ")";
    SCOPED_TRACE(label);
    if (c.error != 0) {
      EXPECT_AUTOMATION_ERROR(Apply(c.fn, c.in), c.error);
    } else {
      // Catching here records a failure for this row and lets the loop go on; an escaping
      // exception would end the test and hide the remaining rows.
      try {
        Variant got = Apply(c.fn, c.in);
        // Objects are left out of the message because CStr raises on them.
        EXPECT_EQ(got, c.expected)
            << "got " << TypeName(got) << " " << (got.IsObject() ? "" : CStr(got));
      } catch (const AutomationError& e) {
        ADD_FAILURE() << "unexpected error " << e.number();
      }
    }
  }
}

TEST(VariantTest, TypesAndAccessors) {
  EXPECT_EQ(Variant().type(), VarType::Empty);
  EXPECT_EQ(Variant::Null().type(), VarType::Null);
  EXPECT_EQ(Variant(static_cast<int16_t>(1)).type(), VarType::Integer);
  // An int literal becomes a Long, not an Integer.
  EXPECT_EQ(Variant(1).type(), VarType::Long);
  EXPECT_EQ(Variant(Decimal{"1"}).type(), VarType::Decimal);
  // The name of a live object comes from its ClassName override; a null pointer has no object to
  // ask and reads "Nothing".
  EXPECT_EQ(TypeName(Variant(std::make_shared<Thing>())), "Thing");
  EXPECT_EQ(TypeName(Variant(ObjectPtr())), "Nothing");
  EXPECT_EQ(TypeName(Variant(Currency{1})), "Currency");
  // Caught by hand so that the description can be checked along with the number. The failure after
  // the call covers the case where nothing is raised.
  try {
    Variant("x").AsLong();
    ADD_FAILURE() << "AsLong of a String";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), 13);
    EXPECT_EQ(e.description(), "Type mismatch");
  }
}

TEST(VariantTest, StandardDescriptions) {
  EXPECT_EQ(StandardDescription(94), "Invalid use of Null");
  EXPECT_EQ(StandardDescription(457),
            "This key is already associated with an element of this collection");
  // A number without a text of its own gets the general one.
  EXPECT_EQ(StandardDescription(12345), "Application-defined or object-defined error");
}

// --- Dates ----------------------------------------------------------------

TEST(DateTest, KnownSerials) {
  // Serial 0 is 30 December 1899, and whole days count from there, so 1 January 1900 is 2. January
  // and February 1900 add 31 + 28 days, which makes 1 March 61.
  EXPECT_EQ(MakeDate(1899, 12, 30).oa, 0);
  EXPECT_EQ(MakeDate(1900, 1, 1).oa, 2);
  EXPECT_EQ(MakeDate(1900, 3, 1).oa, 61);  // no phantom 29 Feb 1900
  EXPECT_EQ(MakeDate(2000, 1, 1).oa, 36526);
  EXPECT_EQ(MakeDate(9999, 12, 31).oa, 2958465);
  // The sign belongs to the day part and the fraction is read by its size: 06:00 on day -1 is -1 -
  // 0.25 = -1.25. Plain addition would give -0.75, which stands for 18:00 on day zero.
  EXPECT_EQ(MakeDate(1899, 12, 29, 6).oa, -1.25);  // time counted away from zero
  EXPECT_EQ(MakeDate(2000, 1, 1, 12).oa, 36526.5);
  EXPECT_EQ(MakeDate(2020, 13, 1).oa, MakeDate(2021, 1, 1).oa);  // months carry over
  // Day 0 is the last day of the month before, here 29 February of a leap year.
  EXPECT_EQ(MakeDate(2020, 3, 0).oa, MakeDate(2020, 2, 29).oa);
  EXPECT_EQ(MakeDate(2020, 1, 1, 25).oa, MakeDate(2020, 1, 2, 1).oa);
}

TEST(DateTest, SplitRoundTripsEveryPart) {
  // The years lie on both sides of serial zero, so negative serials are split too, and they
  // include the far ends 100 and 9999.
  const int kYears[] = {100, 1899, 1900, 1970, 2000, 2024, 9999};
  for (int y : kYears) {
    for (int mo = 1; mo <= 12; ++mo) {
      // Day 28 exists in each month. The time is one millisecond short of 23:59:59, so an error in
      // the fraction of a day would show as 998 or carry into the second.
      DateParts p = SplitDate(MakeDate(y, mo, 28, 23, 59, 58, 999));
      SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(mo));
      EXPECT_EQ(p.year, y);
      EXPECT_EQ(p.month, mo);
      EXPECT_EQ(p.day, 28);
      EXPECT_EQ(p.hour, 23);
      EXPECT_EQ(p.minute, 59);
      EXPECT_EQ(p.second, 58);
      EXPECT_EQ(p.millisecond, 999);
    }
  }
  // The quarter day is read as 06:00 forward on 29 December, not as six hours back from it.
  DateParts neg = SplitDate(Date{-1.25});
  EXPECT_EQ(neg.year, 1899);
  EXPECT_EQ(neg.day, 29);
  EXPECT_EQ(neg.hour, 6);
}

TEST(DateTest, IsoText) {
  Date d = MakeDate(2024, 2, 29, 7, 8, 9, 123);
  // Without the flag the time is rounded to whole seconds, so .123 falls away; with it the
  // milliseconds are printed.
  EXPECT_EQ(IsoDateText(d), "2024-02-29 07:08:09");
  EXPECT_EQ(IsoDateText(d, true), "2024-02-29 07:08:09.123");
  // Rounding to the second carries into the next day.
  EXPECT_EQ(IsoDateText(MakeDate(2023, 12, 31, 23, 59, 59, 700)), "2024-01-01 00:00:00");
  EXPECT_EQ(IsoDateText(MakeDate(100, 1, 1)), "0100-01-01 00:00:00");
  // The text with milliseconds must survive a trip through CDate unchanged.
  EXPECT_EQ(IsoDateText(CDate(Variant(IsoDateText(d, true))), true), "2024-02-29 07:08:09.123");
}

TEST(DateTest, CStrOfDateReadsBack) {
  // Covers the three shapes CStr gives: a date alone, a date with a time, and a time alone, which
  // CDate must put back on day zero. The samples use whole seconds because CStr rounds to them.
  for (Date d :
       {MakeDate(2001, 9, 11), MakeDate(2001, 9, 11, 8, 46, 40), MakeDate(1899, 12, 30, 9)}) {
    EXPECT_EQ(CDate(Variant(CStr(Variant(d)))), d) << CStr(Variant(d));
  }
}

// The regional forms that the site's date values take.
TEST(DateTest, RecognizeDate) {
  struct Case {
    const char* text;
    bool is_date;
    Date date;
  };
  // RecognizeDate is stricter than CDate, which accepts a time alone such as "13:04". Slash, dash
  // and dot forms are read day first, so 5/3/2024 is 5 March and 5/13/2024 is refused rather than
  // swapped.
  const Case kCases[] = {
      {"5/3/2024", true, MakeDate(2024, 3, 5)},
      {"05/03/2024", true, MakeDate(2024, 3, 5)},
      {"5-3-2024", true, MakeDate(2024, 3, 5)},
      {"5.3.2024", true, MakeDate(2024, 3, 5)},
      {"2024-03-05", true, MakeDate(2024, 3, 5)},
      {"5 Mar 2024", true, MakeDate(2024, 3, 5)},
      {" 05 mar 2024 ", true, MakeDate(2024, 3, 5)},
      {"29/02/2024 17:45", true, MakeDate(2024, 2, 29, 17, 45)},
      {"2024-03-05 9:05:07", true, MakeDate(2024, 3, 5, 9, 5, 7)},
      {"5 Dec 2024  23:59:59", true, MakeDate(2024, 12, 5, 23, 59, 59)},
      {"5/3/24", false, {}},  // two-digit year
      {"10:30", false, {}},   // a time alone
      {"10:30:00", false, {}},
      {"31/02/2024", false, {}},    // no such day
      {"5/13/2024", false, {}},     // day first: no 13th month
      {"5/3-2024", false, {}},      // mixed separators
      {"5 March 2024", false, {}},  // abbreviations only
      {"5/3/20245", false, {}},
      {"5/3/2024 25:00", false, {}},
      {"5/3/2024 10", false, {}},
      {"2024-3-5x", false, {}},
      {"", false, {}},
      {"Tuesday", false, {}},
  };
  for (const Case& c : kCases) {
    // Starts at a date no row expects, so returning true without storing a result fails the
    // comparison below.
    Date got{-1};
    EXPECT_EQ(RecognizeDate(c.text, &got), c.is_date) << '"' << c.text << '"';
    // For refused texts just the return value is checked; what is left in got is not part of the
    // test.
    if (c.is_date) {
      EXPECT_EQ(got, c.date) << '"' << c.text << '"';
    }
  }
}

}  // namespace
}  // namespace mervox
