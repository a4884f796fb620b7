// The payment card check: type table, Luhn digit and expiry.
#include "mervox/digests/cccheck.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "mervox/env.h"
#include "mervox/text.h"
#include "mervox/variant.h"

namespace mervox {
namespace {

// The prefix and length lists are alternatives, one match being enough. An empty prefix list
// matches nothing, so a type that takes every prefix has to set any_prefix.
struct CardType {
  std::string_view code;
  std::vector<std::string_view> lengths;
  std::vector<std::string_view> prefixes;
  bool any_prefix = false;
};

// Built once, at the first call, and never changed, so the pointers FindType returns stay good
// after it returns.
const std::vector<CardType>& CardTypes() {
  static const std::vector<CardType> kTypes = {
      {"V", {"13", "16"}, {"4"}},
      {"M", {"16"}, {"51", "52", "53", "54", "55"}},
      {"A", {"15"}, {"34", "37"}},
      {"C", {"14"}, {"300", "301", "302", "303", "304", "305", "36", "38"}},
      {"D", {"16"}, {"6011"}},
      {"E", {"15"}, {"2014", "2149"}},
      {"J", {"15", "16"}, {"3", "2131", "1800"}},
      {"SW", {"16", "18", "19"}, {}, /*any_prefix=*/true},
      {"DE", {"13", "16"}, {"4"}},
  };
  return kTypes;
}

// The comparison is exact and the codes are in capitals, so the caller converts the code to upper
// case first.
const CardType* FindType(std::string_view code) {
  for (const CardType& t : CardTypes()) {
    if (t.code == code) return &t;
  }
  return nullptr;
}

// The ASCII digits of text in their order; spaces, dashes and anything else drop out.
std::string DigitsOnly(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

// Counts from the right and doubles every second digit, taking 9 off a result above 9 (8 gives 16,
// then 7). "18" passes: 8 + 2 = 10. An empty string sums to 0 and passes too; the length check is
// what rejects it.
bool LuhnPasses(std::string_view digits) {
  int sum = 0;
  bool doubled = false;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
    int d = *it - '0';
    sum += doubled ? (d * 2 > 9 ? d * 2 - 9 : d * 2) : d;
  }
  return sum % 10 == 0;
}

// A month of 1 to 12 written as a whole number (" 3", "03", "3.0").
bool IsWholeMonth(const std::string& month) {
  Variant v(month);
  if (!IsNumeric(v)) return false;
  double m = CDbl(v);
  return m >= 1 && m <= 12 && std::floor(m) == m;
}

bool ExpiryPasses(const std::string& month, const std::string& year) {
  if (month.empty() || year.empty()) return false;
  const DateParts now = SplitDate(Now());
  // The year is compared as written, so "30" counts as the year 30 and fails. It is converted
  // before the month is looked at, so a bad year raises whatever the month holds.
  int16_t y = CInt(Variant(year));  // 13 and 6 reach the caller
  if (y < now.year) return false;
  if (!IsWholeMonth(month)) return false;
  // In the current year the card still passes during its expiry month; in a later year any valid
  // month will do.
  return y > now.year || CDbl(Variant(month)) >= now.month;
}

}  // namespace

std::string cccheck::fCheckCC(std::string ccnumber, std::string cctype, std::string& Exp_Month,
                              std::string& Exp_Year) const {
  const std::string type = text::UCase(cctype);
  // This type is accepted before the number or the expiry date is read.
  if (type == "O") return "True";
  const CardType* card = FindType(type);
  const std::string number = DigitsOnly(ccnumber);

  // Both stay false for an unknown type, so its result also reports a wrong card type and a wrong
  // length.
  bool prefix_ok = false, length_ok = false;
  if (card) {
    prefix_ok = card->any_prefix;
    for (std::string_view p : card->prefixes) prefix_ok = prefix_ok || number.starts_with(p);
    const std::string length = std::to_string(number.size());
    for (std::string_view l : card->lengths) length_ok = length_ok || length == l;
  }
  // Every check is evaluated while the table is built, so an error raised by ExpiryPasses leaves
  // the function even when an earlier check has failed. The order of the rows is the order of the
  // messages.
  const struct {
    bool failed;
    const char* message;
  } kChecks[] = {
      {!prefix_ok, ";Wrong card type"},
      {!length_ok, ";Wrong length"},
      {!LuhnPasses(number), ";Wrong checksum"},
      {card == nullptr, ";Unknown cardtype"},
      {!ExpiryPasses(Exp_Month, Exp_Year), ";Invalid expiry date"},
  };
  std::string messages;
  for (const auto& check : kChecks) {
    if (check.failed) messages += check.message;
  }
  // Each message brings its own leading semicolon, and dropping the first leaves "Wrong
  // length;Wrong checksum".
  return messages.empty() ? "True" : messages.substr(1);
}

}  // namespace mervox
