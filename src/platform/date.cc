// OLE dates: building, splitting, formatting and reading date texts.
// Day 0 is 1899-12-30; the fraction is the time of day, counted away from zero
// for negative dates (-1.25 is 1899-12-29 06:00), as OLE does.
#include <cmath>
#include <cstdio>

#include "mervox/variant.h"
#include "platform/platform_internal.h"

namespace mervox {

namespace {

// Converts dates between OLE numbers, milliseconds on a linear scale from day 0, and calendar
// parts. Splitting and rounding go through the linear scale, because the OLE fraction does not run
// in time order below zero. The text readers try one layout after another with a Scanner, check
// the day against the calendar and build the result with MakeDate. CDate and IsDate share one of
// these readers, so they accept the same texts.
constexpr int64_t kMsPerDay = 86400000;
// Adding this to an OLE day gives days since 1970-01-01; subtracting it goes the other way.
constexpr int64_t kUnixDayOfOleZero = -25569;  // 1899-12-30

// Rounds down where / rounds towards zero, so a moment before day 0 belongs to the earlier day: -1
// ms gives day -1, with 86399999 ms left in that day.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count with the year before, which puts the leap day last and spares the
  // month formula a leap case.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 gives the days before a month: 0 for March, 31
  // for April, 61 for May.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last day of an era, 146096, gives (146096
  // - 100 + 4 - 1) / 365 = 399, not 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// Milliseconds on a linear scale (0 = 1899-12-30 00:00) <-> OLE values.
int64_t OaToMs(double oa) {
  // Caught before the clamp, since fmin and fmax ignore a NaN and would turn it into the upper
  // bound.
  if (std::isnan(oa)) return 0;
  oa = std::fmax(-1e8, std::fmin(1e8, oa));  // far outside any date; keeps the casts defined
  double days = std::trunc(oa);
  double frac = std::fabs(oa - days);
  // The fraction is added whatever the sign of the day: -1.25 gives -86400000 + 21600000 =
  // -64800000.
  return static_cast<int64_t>(days) * kMsPerDay + std::llround(frac * kMsPerDay);
}

double MsToOa(int64_t ms) {
  int64_t day = FloorDiv(ms, kMsPerDay);
  double time = static_cast<double>(ms - day * kMsPerDay) / kMsPerDay;
  // The reverse for negative days: -64800000 floors to day -1 with 0.25 of a day left, and -1 -
  // 0.25 is -1.25.
  return day >= 0 ? day + time : day - time;
}

DateParts PartsFromMs(int64_t ms) {
  DateParts p{};
  int64_t day = FloorDiv(ms, kMsPerDay);
  int64_t in_day = ms - day * kMsPerDay;
  CivilFromDays(day + kUnixDayOfOleZero, p.year, p.month, p.day);
  p.hour = static_cast<int>(in_day / 3600000);
  p.minute = static_cast<int>(in_day / 60000 % 60);
  p.second = static_cast<int>(in_day / 1000 % 60);
  p.millisecond = static_cast<int>(in_day % 1000);
  return p;
}

// Rounded to the nearest second, as the platform shows dates.
int64_t RoundedToSecond(Date d) { return FloorDiv(OaToMs(d.oa) + 500, 1000) * 1000; }

// The month indexes the table, so it must be 1 to 12.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A small cursor over date text.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}
  bool AtEnd() const { return i_ == s_.size(); }
  // Reads min..max digits.
  bool Number(int min_digits, int max_digits, int& out, int* count = nullptr) {
    // Stops at max_digits even when more digits follow; the next read or AtEnd then fails on them.
    // What was read stays consumed and out is set even on failure, so another layout needs a new
    // Scanner.
    int n = 0, value = 0;
    while (i_ < s_.size() && n < max_digits && s_[i_] >= '0' && s_[i_] <= '9') {
      value = value * 10 + (s_[i_] - '0');
      ++i_, ++n;
    }
    if (count) *count = n;
    out = value;
    return n >= min_digits;
  }
  bool Char(char c) {
    // A mismatch leaves the cursor in place, so callers can probe for optional parts.
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool Spaces() {
    size_t start = i_;
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    return i_ > start;
  }
  std::string_view Letters() {
    size_t start = i_;
    while (i_ < s_.size() && ((s_[i_] >= 'A' && s_[i_] <= 'Z') || (s_[i_] >= 'a' && s_[i_] <= 'z')))
      ++i_;
    return s_.substr(start, i_ - start);
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

// "hh:mm[:ss[.fff]]" (fraction only when allowed).
bool ReadTime(Scanner& sc, bool allow_fraction, int& h, int& mi, int& s, int& ms) {
  // The seconds are optional and start at 0. A failed read may still have changed h and mi.
  s = ms = 0;
  if (!sc.Number(1, 2, h) || !sc.Char(':') || !sc.Number(2, 2, mi)) return false;
  if (sc.Char(':')) {
    if (!sc.Number(2, 2, s)) return false;
    if (allow_fraction && sc.Char('.')) {
      int count = 0, frac = 0;
      if (!sc.Number(1, 3, frac, &count)) return false;
      // Scales by the number of digits read: ".5" becomes 500 and ".05" becomes 50.
      for (int i = count; i < 3; ++i) frac *= 10;
      ms = frac;
    }
  }
  return h <= 23 && mi <= 59 && s <= 59;
}

int MonthFromName(std::string_view name) {
  static constexpr const char* kNames[] = {"january",   "february", "march",    "april",
                                           "may",       "june",     "july",     "august",
                                           "september", "october",  "november", "december"};
  if (name.size() < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    std::string_view full = kNames[m];
    // Takes the three-letter form or the full name and nothing between, so "sept" gives 0.
    if (name.size() != 3 && name.size() != full.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) {
      char c = name[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == full[i];
    }
    if (same) return m + 1;
  }
  return 0;
}

bool ValidDay(int year, int month, int day) {
  // The month is tested before DaysInMonth uses it as an index.
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

// "Jan".."Dec" in any case, nothing longer or shorter; 0 otherwise.
int MonthFromAbbreviation(std::string_view name) {
  return name.size() == 3 ? MonthFromName(name) : 0;
}

}  // namespace

bool RecognizeDate(std::string_view text, Date* out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);

  for (int form = 0; form < 3; ++form) {
    // Each layout starts with a new cursor and cleared values, so a failed attempt leaves nothing
    // behind.
    Scanner sc(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    bool read = false;
    if (form == 0) {  // d/m/yyyy, d-m-yyyy, d.m.yyyy: the same separator twice
      if (sc.Number(1, 2, d)) {
        for (char sep : {'/', '-', '.'}) {
          if (sc.Char(sep)) {
            read = sc.Number(1, 2, mo) && sc.Char(sep) && sc.Number(4, 4, y);
            // The first separator found settles the layout, so "1/2-2024" is refused.
            break;
          }
        }
      }
    } else if (form == 1) {  // yyyy-mm-dd
      read = sc.Number(4, 4, y) && sc.Char('-') && sc.Number(1, 2, mo) && sc.Char('-') &&
             sc.Number(1, 2, d);
    } else {  // d mmm yyyy
      read = sc.Number(1, 2, d) && sc.Spaces() && (mo = MonthFromAbbreviation(sc.Letters())) != 0 &&
             sc.Spaces() && sc.Number(4, 4, y);
    }
    // Then the end, or blanks and hh:mm[:ss]; "20245" is no year of four digits.
    if (!read ||
        (!sc.AtEnd() && !(sc.Spaces() && ReadTime(sc, false, h, mi, sec, ms) && sc.AtEnd()))) {
      continue;
    }
    // A layout that matches with an impossible day, such as 31/02/2024, ends the search.
    if (!ValidDay(y, mo, d)) return false;
    // out may be null when only the answer matters.
    if (out) *out = MakeDate(y, mo, d, h, mi, sec);
    return true;
  }
  return false;
}

Date MakeDate(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  int64_t m0 = static_cast<int64_t>(month) - 1;
  // Months outside 1 to 12 carry into the year: month 14 of 2024 becomes February 2025, and month
  // 0 becomes December 2023.
  int64_t y = year + FloorDiv(m0, 12);
  int64_t m = m0 - FloorDiv(m0, 12) * 12 + 1;
  // The day is a plain offset from the first of the month, so day 0 is the last day of the month
  // before and day 31 of February 2024 is 2 March. Hours, minutes and seconds carry the same way
  // below.
  int64_t days = DaysFromCivil(y, m, 1) + (static_cast<int64_t>(day) - 1) - kUnixDayOfOleZero;
  int64_t ms = days * kMsPerDay +
               ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
  return Date{MsToOa(ms)};
}

DateParts SplitDate(Date d) { return PartsFromMs(OaToMs(d.oa)); }

std::string IsoDateText(Date d, bool with_millis) {
  // Rounding happens before the split so that it can carry: 23:59:59.500 shows as midnight of the
  // next day.
  DateParts p = with_millis ? SplitDate(d) : PartsFromMs(RoundedToSecond(d));
  char buf[48];
  if (with_millis) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day,
                  p.hour, p.minute, p.second, p.millisecond);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
  }
  return buf;
}

namespace internal {

// Both bounds are excluded: -657434 is 0100-01-01, whose times run down towards -657435, and
// 2958466 would be 10000-01-01. NaN fails both tests.
bool DateInRange(double oa) { return oa > -657435.0 && oa < 2958466.0; }

std::string DateText(Date d) {
  int64_t ms = RoundedToSecond(d);
  DateParts p = PartsFromMs(ms);
  // Tested on the rounded value, so that the choice of layout fits what is shown: 0.999999 rounds
  // up to day 1 at midnight and gives "31/12/1899", not a time.
  bool day_zero = FloorDiv(ms, kMsPerDay) == 0;
  bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
  char buf[48];
  if (day_zero) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  } else if (midnight) {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.day, p.month, p.year);
  } else {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour,
                  p.minute, p.second);
  }
  return buf;
}

bool ParseDateText(std::string_view text, Date& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);

  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  // After the date, the text must end or go on with blanks and a time that reaches its end.
  auto time_tail = [&](Scanner& sc, bool allow_fraction) {
    if (sc.AtEnd()) return true;
    return sc.Spaces() && ReadTime(sc, allow_fraction, h, mi, s, ms) && sc.AtEnd();
  };
  bool ok = false;
  {  // yyyy-mm-dd[ hh:mm[:ss[.fff]]]
    Scanner sc(text);
    ok = sc.Number(4, 4, y) && sc.Char('-') && sc.Number(1, 2, mo) && sc.Char('-') &&
         sc.Number(1, 2, d) && time_tail(sc, true);
  }
  if (!ok) {  // dd/mm/yyyy[ hh:mm[:ss]]
    Scanner sc(text);
    // The layout before may have read part of a time before it failed.
    h = mi = s = ms = 0;
    ok = sc.Number(1, 2, d) && sc.Char('/') && sc.Number(1, 2, mo) && sc.Char('/') &&
         sc.Number(4, 4, y) && time_tail(sc, false);
  }
  if (!ok) {  // dd Mon yyyy
    Scanner sc(text);
    h = mi = s = ms = 0;
    ok = sc.Number(1, 2, d) && sc.Spaces() && (mo = MonthFromName(sc.Letters())) != 0 &&
         sc.Spaces() && sc.Number(4, 4, y) && sc.AtEnd();
  }
  if (ok) {
    // out is written only on success, so a refused text leaves the caller's value alone.
    if (!ValidDay(y, mo, d)) return false;
    out = MakeDate(y, mo, d, h, mi, s, ms);
    return true;
  }
  {  // hh:mm[:ss], a time alone (what CStr gives for one)
    Scanner sc(text);
    if (ReadTime(sc, false, h, mi, s, ms) && sc.AtEnd()) {
      // A time alone lies on day 0: "06:00" gives 0.25, which DateText shows as a time again.
      out = MakeDate(1899, 12, 30, h, mi, s);
      return true;
    }
  }
  return false;
}

}  // namespace internal

Date CDate(const Variant& v) {
  switch (v.type()) {
    case VarType::Date:
      return v.AsDate();
    case VarType::Empty:
      return Date{0};
    case VarType::String: {
      Date d;
      if (!internal::ParseDateText(v.AsString(), d)) Raise(kErrTypeMismatch);
      return d;
    }
    default: {
      double oa = CDbl(v);  // 94 for Null, 13 for objects and other texts
      if (!internal::DateInRange(oa)) Raise(kErrOverflow);
      // Turns -0.0, which equals 0 but keeps its sign, into plain 0.
      return Date{oa == 0 ? 0.0 : oa};
    }
  }
}

bool IsDate(const Variant& v) {
  if (v.type() == VarType::Date) return true;
  // Numbers answer false here, although CDate converts those within range.
  if (v.type() != VarType::String) return false;
  Date d;
  return internal::ParseDateText(v.AsString(), d);
}

}  // namespace mervox
