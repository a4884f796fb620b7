// Variant access and VB's conversion rules.
#include "mervox/variant.h"

#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/platform_internal.h"

namespace mervox {

namespace {

// Index order of Variant::v_.
constexpr VarType kTypes[] = {VarType::Empty, VarType::Null,   VarType::Boolean,  VarType::Integer,
                              VarType::Long,  VarType::Double, VarType::Currency, VarType::Decimal,
                              VarType::Date,  VarType::String, VarType::Object};

// An object that is set is the wrong type for a conversion; a null pointer is reported as not set.
[[noreturn]] void RaiseForObject(const ObjectPtr& o) {
  Raise(o ? kErrTypeMismatch : kErrObjectNotSet);
}

// The numeric value of a variant for the numeric conversions; Null -> 94, others -> 13.
double NumericValue(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
      return 0;
    case VarType::Null:
      // The switch relies on Raise not returning; otherwise Null would fall into the Boolean case.
      Raise(kErrInvalidNull);
    case VarType::Boolean:
      // VB's True is -1, so CInt and CDbl of True give -1, not 1.
      return v.AsBool() ? -1 : 0;
    case VarType::Integer:
      return v.AsInteger();
    case VarType::Long:
      return v.AsLong();
    case VarType::Double:
      return v.AsDouble();
    case VarType::Currency:
      // Currency counts ten-thousandths in scaled: 12500 is 1.25.
      return static_cast<double>(v.AsCurrency().scaled) / 10000.0;
    case VarType::Date:
      return v.AsDate().oa;
    case VarType::Decimal:
    case VarType::String: {
      // A Decimal is held as text, so it takes the same parser as a String, and digits beyond the
      // precision of a double are lost here.
      const std::string& s = v.type() == VarType::String ? v.AsString() : v.AsDecimal().text;
      double d = 0;
      switch (internal::ParseNumber(s, d)) {
        case internal::ParseStatus::kOk:
          return d;
        case internal::ParseStatus::kOverflow:
          Raise(kErrOverflow);
        case internal::ParseStatus::kNotNumber:
          Raise(kErrTypeMismatch);
      }
      break;
    }
    case VarType::Object:
      RaiseForObject(v.AsObject());
  }
  Raise(kErrTypeMismatch);
}

// Rounded to an integer and checked against [lo, hi]; 6 outside.
int64_t RoundedInRange(double d, double lo, double hi) {
  // NaN fails both comparisons below and would reach the cast, where converting it is undefined.
  if (std::isnan(d)) Raise(kErrOverflow);
  double r = internal::RoundHalfEven(d);
  // Checked after rounding, which can cross a limit. For CInt, 32767.5 becomes 32768 and
  // overflows, while -32768.5 becomes -32768 and passes.
  if (r < lo || r > hi) Raise(kErrOverflow);
  return static_cast<int64_t>(r);
}

// A fixed set rather than std::isspace, whose answer depends on the locale.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "&H" / "&O" integers: the smallest of Integer / Long that holds the bits, sign-wrapped.
internal::ParseStatus ParseRadix(std::string_view s, double& out) {
  // Octal is the default, with digits starting right after the ampersand: "&17" reads as 15, like
  // "&O17".
  int base = 8;
  size_t i = 1;
  if (s.size() > 1 && (s[1] == 'H' || s[1] == 'h')) {
    base = 16;
    i = 2;
  } else if (s.size() > 1 && (s[1] == 'O' || s[1] == 'o')) {
    i = 2;
  }
  if (i >= s.size()) return internal::ParseStatus::kNotNumber;
  uint64_t value = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int digit;
    if (IsDigit(c)) {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return internal::ParseStatus::kNotNumber;
    }
    // Stops 8 and 9 in octal text; hexadecimal digits are all below 16.
    if (digit >= base) return internal::ParseStatus::kNotNumber;
    value = value * base + digit;
    // Testing after each digit keeps value within 32 bits before the next step, so value * base +
    // digit cannot overflow 64 bits.
    if (value > 0xFFFFFFFFull) {
      // Keep scanning so that a malformed tail still reads as "not a number".
      for (++i; i < s.size(); ++i) {
        char t = s[i];
        bool ok =
            base == 16 ? std::isxdigit(static_cast<unsigned char>(t)) != 0 : (t >= '0' && t <= '7');
        if (!ok) return internal::ParseStatus::kNotNumber;
      }
      return internal::ParseStatus::kOverflow;
    }
  }
  // The size is judged by value, not by the digits written: &HFFFF and &H0000FFFF are both -1,
  // &H8000 is -32768, &H10000 is 65536 and &HFFFFFFFF is -1.
  if (value <= 0xFFFF) {
    out = static_cast<int16_t>(static_cast<uint16_t>(value));
  } else {
    out = static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  return internal::ParseStatus::kOk;
}

locale_t CLocale() {
  // Made once, on first use, and kept for the life of the process; C++ makes the initialisation of
  // a local static thread-safe.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

}  // namespace

namespace internal {

// out is written only on kOk, so a caller must look at the status before using it.
ParseStatus ParseNumber(std::string_view text, double& out) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  std::string_view s = text.substr(b, e - b);
  if (s.empty()) return ParseStatus::kNotNumber;
  // The ampersand must come first: "-&H1" goes on to the grammar below and is not a number.
  if (s[0] == '&') return ParseRadix(s, out);

  // Grammar check first; strtod would accept more (hex floats, "inf", "nan").
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  // The count covers both sides of the point: "5." and ".5" pass, "." and "+" do not.
  if (digits == 0) return ParseStatus::kNotNumber;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return ParseStatus::kNotNumber;
  }
  if (i != s.size()) return ParseStatus::kNotNumber;

  // strtod_l needs a terminating null, which a string_view does not promise.
  std::string copy(s);
  // Success leaves errno as it was, so an old ERANGE must be cleared first. ERANGE can also mean
  // underflow, hence the isinf test below.
  errno = 0;
  double d = strtod_l(copy.c_str(), nullptr, CLocale());
  if (errno == ERANGE && std::isinf(d)) return ParseStatus::kOverflow;
  out = d == 0 ? 0.0 : d;  // an underflow reads as its tiny value or zero; no negative zero
  return ParseStatus::kOk;
}

double RoundHalfEven(double x) {
  // floor keeps diff from going negative for negative x. 2.5 gives 2 and 3.5 gives 4; for -2.5, f
  // is -3, which is odd, so the result is -2.
  double f = std::floor(x);
  double diff = x - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

std::string DoubleText(double d) {
  if (std::isnan(d)) return "-1.#IND";
  if (std::isinf(d)) return d > 0 ? "1.#INF" : "-1.#INF";
  if (d == 0) return "0";
  // 15 significant digits: d.dddddddddddddde+XX
  char buf[40];
  // Rounding happens here, before the layout is chosen, so a carry is already in the exponent:
  // 9.999999999999999 prints as 1.00000000000000e+01 and ends as "10".
  std::snprintf(buf, sizeof buf, "%.14e", d);
  std::string_view t(buf);
  bool negative = t[0] == '-';
  if (negative) t.remove_prefix(1);
  size_t epos = t.find('e');
  std::string digits;
  digits += t[0];
  digits += t.substr(2, epos - 2);
  int exponent = std::atoi(std::string(t.substr(epos + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string result = negative ? "-" : "";
  // Exponents -4 to 14 are written out in full: 1e14 gets its 14 zeros, 1e15 becomes "1E+15",
  // 0.0001 stays as it is and 0.00001 becomes "1E-05".
  if (exponent >= 15 || exponent < -4) {
    result += digits[0];
    if (digits.size() > 1) {
      result += '.';
      result += digits.substr(1);
    }
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    result += ebuf;
  } else if (exponent < 0) {
    result += "0.";
    // 0.05 has exponent -2 and digits "5", so one zero goes between the point and the digits.
    result.append(static_cast<size_t>(-exponent - 1), '0');
    result += digits;
  } else {
    // 1234.5 has digits "12345" and exponent 3, so four of them go before the point; 1200 has
    // digits "12" and gets its two zeros back.
    size_t int_len = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
      result += digits;
      result.append(int_len - digits.size(), '0');
    } else {
      result += digits.substr(0, int_len);
      result += '.';
      result += digits.substr(int_len);
    }
  }
  return result;
}

}  // namespace internal

// kTypes must follow the order of v_'s alternatives; a type added or moved in one but not the
// other makes variants report the wrong type.
VarType Variant::type() const { return kTypes[v_.index()]; }

// The accessors convert nothing: a Long holding 5 raises a type mismatch in AsInteger, whereas
// CInt gives 5.
bool Variant::AsBool() const {
  if (auto p = std::get_if<bool>(&v_)) return *p;
  Raise(kErrTypeMismatch);
}
int16_t Variant::AsInteger() const {
  if (auto p = std::get_if<int16_t>(&v_)) return *p;
  Raise(kErrTypeMismatch);
}
int32_t Variant::AsLong() const {
  if (auto p = std::get_if<int32_t>(&v_)) return *p;
  Raise(kErrTypeMismatch);
}
double Variant::AsDouble() const {
  if (auto p = std::get_if<double>(&v_)) return *p;
  Raise(kErrTypeMismatch);
}
Date Variant::AsDate() const {
  if (auto p = std::get_if<Date>(&v_)) return *p;
  Raise(kErrTypeMismatch);
}
Currency Variant::AsCurrency() const {
  if (auto p = std::get_if<Currency>(&v_)) return *p;
  Raise(kErrTypeMismatch);
}
// The result refers into the variant, as with AsString and AsObject, so it must not outlive the
// variant or the value it holds now.
const Decimal& Variant::AsDecimal() const {
  if (auto p = std::get_if<Decimal>(&v_)) return *p;
  Raise(kErrTypeMismatch);
}
const std::string& Variant::AsString() const {
  if (auto p = std::get_if<std::string>(&v_)) return *p;
  Raise(kErrTypeMismatch);
}
const ObjectPtr& Variant::AsObject() const {
  if (auto p = std::get_if<ObjectPtr>(&v_)) return *p;
  Raise(kErrTypeMismatch);
}

std::string TypeName(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
      return "Empty";
    case VarType::Null:
      return "Null";
    case VarType::Boolean:
      return "Boolean";
    case VarType::Integer:
      return "Integer";
    case VarType::Long:
      return "Long";
    case VarType::Double:
      return "Double";
    case VarType::Currency:
      return "Currency";
    case VarType::Decimal:
      return "Decimal";
    case VarType::Date:
      return "Date";
    case VarType::String:
      return "String";
    case VarType::Object: {
      const ObjectPtr& o = v.AsObject();
      // The null test must come before ClassName is called. An unset object has a name here,
      // whereas the conversions raise for it.
      return o ? std::string(o->ClassName()) : "Nothing";
    }
  }
  return "Unknown";
}

std::string CStr(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
      return "";
    case VarType::Null:
      Raise(kErrInvalidNull);
    case VarType::Boolean:
      return v.AsBool() ? "True" : "False";
    case VarType::Integer:
      return std::to_string(v.AsInteger());
    case VarType::Long:
      return std::to_string(v.AsLong());
    case VarType::Double:
      return internal::DoubleText(v.AsDouble());
    case VarType::Currency: {
      int64_t scaled = v.AsCurrency().scaled;
      // Work on the magnitude as unsigned so that INT64_MIN does not overflow.
      uint64_t mag = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : scaled;
      std::string text = scaled < 0 ? "-" : "";
      text += std::to_string(mag / 10000);
      uint64_t frac = mag % 10000;
      // Padding to four digits keeps leading zeros: scaled -10500 gives "-1", then frac 500 gives
      // ".0500", trimmed to "-1.05". The trim loop stops before the point because frac is not 0.
      if (frac != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%04u", static_cast<unsigned>(frac));
        std::string f(buf);
        while (f.back() == '0') f.pop_back();
        text += f;
      }
      return text;
    }
    case VarType::Decimal:
      return v.AsDecimal().text;
    case VarType::Date:
      return internal::DateText(v.AsDate());
    case VarType::String:
      return v.AsString();
    case VarType::Object:
      RaiseForObject(v.AsObject());
  }
  Raise(kErrTypeMismatch);
}

int16_t CInt(const Variant& v) {
  if (v.type() == VarType::Integer) return v.AsInteger();
  return static_cast<int16_t>(RoundedInRange(NumericValue(v), -32768.0, 32767.0));
}

int32_t CLng(const Variant& v) {
  switch (v.type()) {
    case VarType::Integer:
      return v.AsInteger();
    case VarType::Long:
      return v.AsLong();
    case VarType::Currency: {
      // Exact on the scaled integer: halves go to the even neighbour.
      int64_t s = v.AsCurrency().scaled;
      // Division truncates toward zero and r takes the sign of s, so each sign has its own step:
      // 25000 gives 2 and 5000 and stays 2, while -35000 gives -3 and -5000 and becomes -4.
      int64_t q = s / 10000, r = s % 10000;
      if (r > 5000 || (r == 5000 && (q & 1))) ++q;
      if (r < -5000 || (r == -5000 && (q & 1))) --q;
      // Tested after rounding and still in 64 bits: 2147483647.5 has moved up to 2147483648 and
      // overflows.
      if (q < std::numeric_limits<int32_t>::min() || q > std::numeric_limits<int32_t>::max())
        Raise(kErrOverflow);
      return static_cast<int32_t>(q);
    }
    default:
      return static_cast<int32_t>(RoundedInRange(NumericValue(v), -2147483648.0, 2147483647.0));
  }
}

bool CBool(const Variant& v) {
  switch (v.type()) {
    case VarType::Boolean:
      return v.AsBool();
    case VarType::String: {
      std::string_view s = v.AsString();
      while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
      while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
      // Folds only s, so word must be given in lower case.
      auto equals = [&](std::string_view word) {
        if (s.size() != word.size()) return false;
        for (size_t i = 0; i < s.size(); ++i) {
          char c = s[i];
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
          if (c != word[i]) return false;
        }
        return true;
      };
      if (equals("true")) return true;
      if (equals("false")) return false;
      // Other text must be a number: "0" and "&H0" are False, "2" is True, and "yes" raises a type
      // mismatch.
      return NumericValue(v) != 0;
    }
    default:
      return NumericValue(v) != 0;
  }
}

double CDbl(const Variant& v) { return NumericValue(v); }

Currency CCur(const Variant& v) {
  if (v.type() == VarType::Currency) return v.AsCurrency();
  if (v.type() == VarType::Integer || v.type() == VarType::Long) {
    // Widened before the multiplication, which could overflow 32 bits; 64 bits hold the product
    // for every Long.
    return Currency{
        static_cast<int64_t>(v.type() == VarType::Integer ? v.AsInteger() : v.AsLong()) * 10000};
  }
  // 1.25 becomes 12500. The bounds below differ because -2^63 fits an int64_t and 2^63 does not;
  // NaN is tested apart, since it fails both comparisons.
  double scaled = internal::RoundHalfEven(NumericValue(v) * 10000.0);
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (std::isnan(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
    Raise(kErrOverflow);
  return Currency{static_cast<int64_t>(scaled)};
}

bool IsNumeric(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency:
      return true;
    case VarType::Decimal:
    case VarType::String: {
      const std::string& s = v.type() == VarType::String ? v.AsString() : v.AsDecimal().text;
      double d;
      // Text that overflows, such as "1e999", answers false just as malformed text does, and
      // nothing is raised.
      return internal::ParseNumber(s, d) == internal::ParseStatus::kOk;
    }
    default:
      // Null, Date and Object answer false, although CDbl does accept a Date.
      return false;
  }
}

}  // namespace mervox
