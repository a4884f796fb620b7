// Date codes: the logarithm of a number made from the year and the week, cut
// into slices and shifted into characters.
#include "mervox/codes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "mervox/env.h"
#include "mervox/error.h"
#include "mervox/library_settings.h"
#include "mervox/text.h"

namespace mervox {
namespace {

// The week of the year with weeks beginning on Sunday and week 1 holding 1 January.
int WeekOfYear(Date d) {
  const double day = std::floor(d.oa);
  const double jan1 = std::floor(MakeDate(SplitDate(d).year, 1, 1).oa);
  const int jan1_weekday = static_cast<int>(std::fmod(std::fmod(jan1 + 6, 7) + 7, 7));  // Sunday 0
  return static_cast<int>(day - jan1 + jan1_weekday) / 7 + 1;
}

// The logarithm's text with zeros after its last digit, so that every slice
// falls on digits: 1, 10 and 100 have exact logarithms ("0", "1", "2") whose
// fraction digits are all zero.
std::string PaddedText(double value, const CodesConstants& k) {
  std::string text = CStr(Variant(std::log(value) / std::log(10.0)));
  size_t needed = 0;
  for (int32_t p : k.slices) needed = std::max(needed, static_cast<size_t>(p) + 1);
  if (text.find_first_of(".E") == std::string::npos) text += '.';
  if (text.find('E') == std::string::npos) {
    while (text.size() < needed) text += '0';
  }
  return text;
}

Variant MakeCodes(const Codes& codes, bool less) {
  const CodesConstants k = CurrentSettings()->codes;
  const Date now = Now();
  const int64_t year = SplitDate(now).year;
  const int64_t sum =
      int64_t{k.multiplier} * (year % 100) + WeekOfYear(now) - (less ? int64_t{k.week_less} : 0);
  if (sum < INT32_MIN || sum > INT32_MAX) Raise(kErrOverflow);
  if (sum <= 0) Raise(kErrInvalidArgument);  // no logarithm
  const std::string text = PaddedText(static_cast<double>(sum), k);
  std::string result;
  for (int32_t p : k.slices) {
    Variant slice(text::Mid(text, p, 2));
    result += codes.modCode(slice).AsString();
  }
  return Variant(result);
}

}  // namespace

Variant Codes::GetCodes() const { return MakeCodes(*this, /*less=*/true); }

Variant Codes::modCode(Variant& code) const {
  if (code.IsNull()) Raise(kErrInvalidNull);
  const CodesConstants k = CurrentSettings()->codes;
  const VarType type = code.type();
  double n = CDbl(code) + k.offset;
  if (n > k.limit) n -= k.wrap;
  const bool integral = type == VarType::Integer || type == VarType::Long ||
                        type == VarType::Boolean || type == VarType::Empty;
  if (integral && n >= INT32_MIN && n <= INT32_MAX) {
    code = Variant(static_cast<int32_t>(n));
  } else {
    code = Variant(n);
  }
  return Variant(text::Chr(CLng(code)));
}

Variant Codes::GetNewCodes() const { return MakeCodes(*this, /*less=*/false); }

}  // namespace mervox
