// Variant: the loosely typed value of the original platform (a VB variant).
// It holds one of Empty, Null, Boolean, Integer (16-bit), Long (32-bit), Double,
// Currency, Decimal, Date, String (UTF-8) or Object. The conversion functions
// below follow VB's rules (CStr, CInt, CLng, CBool, CDbl, CDate, IsNumeric) and
// raise AutomationError with VB's numbers. Values are plain data: copy freely.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "mervox/error.h"
#include "mervox/object.h"

namespace mervox {

// Numbers are the VARTYPE codes of the platform, so VarType() matches VB's.
enum class VarType : int {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,
  Boolean = 11,
  Decimal = 14,
};

// A date as the platform keeps it: days since 1899-12-30, the time as the fraction.
struct Date {
  double oa = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

// A currency value: the amount times 10,000.
struct Currency {
  int64_t scaled = 0;
  friend bool operator==(const Currency&, const Currency&) = default;
};

// A decimal value (SQL numeric of unknown scale); kept as its exact text.
struct Decimal {
  std::string text;  // e.g. "-12.50"
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

struct NullTag {
  friend bool operator==(NullTag, NullTag) { return true; }
};

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(bool b) : v_(b) {}
  Variant(int16_t i) : v_(i) {}
  Variant(int32_t l) : v_(l) {}
  Variant(double d) : v_(d) {}
  Variant(Date d) : v_(d) {}
  Variant(Currency c) : v_(c) {}
  Variant(Decimal d) : v_(std::move(d)) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(std::string_view s) : v_(std::string(s)) {}
  Variant(const char* s) : v_(std::string(s)) {}
  Variant(ObjectPtr o) : v_(std::move(o)) {}
  template <typename T>
  requires std::is_base_of_v<Object, T> Variant(std::shared_ptr<T> o)
      : v_(ObjectPtr(std::move(o))) {}
  // Other integer widths would be ambiguous; say which one is meant.
  Variant(int64_t) = delete;
  Variant(unsigned) = delete;

  static Variant Null() {
    Variant v;
    v.v_ = NullTag{};
    return v;
  }

  VarType type() const;
  bool IsEmpty() const { return v_.index() == 0; }
  bool IsNull() const { return v_.index() == 1; }
  bool IsObject() const { return type() == VarType::Object; }
  bool IsString() const { return type() == VarType::String; }

  // Raw access; the caller has checked type(). Wrong type -> AutomationError 13.
  bool AsBool() const;
  int16_t AsInteger() const;
  int32_t AsLong() const;
  double AsDouble() const;
  Date AsDate() const;
  Currency AsCurrency() const;
  const Decimal& AsDecimal() const;
  const std::string& AsString() const;
  const ObjectPtr& AsObject() const;

  // The object as a class of the library, or nullptr when it is another class
  // or not an object.
  template <typename T>
  std::shared_ptr<T> ObjectAs() const {
    if (!IsObject()) return nullptr;
    return std::dynamic_pointer_cast<T>(AsObject());
  }

  // Same type and same value (objects: same instance). Not VB's "=".
  friend bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, NullTag, bool, int16_t, int32_t, double, Currency, Decimal, Date,
               std::string, ObjectPtr>
      v_;
};

// VB's TypeName ("Empty", "Null", "Boolean", "Integer", "Long", "Double",
// "Currency", "Decimal", "Date", "String", or the object's class name).
std::string TypeName(const Variant& v);

// --- VB conversions -------------------------------------------------------
// CStr: Boolean -> "True"/"False", Empty -> "", Null -> error 94, numbers in
// VB's shortest form ("1.5", "1E+20"), dates as "dd/mm/yyyy hh:mm:ss" (the time
// left out at midnight, the date left out for a time alone), objects -> 13.
std::string CStr(const Variant& v);
// CInt / CLng: banker's rounding, 6 outside the range, 13 for a non-number,
// 94 for Null; Empty -> 0; True -> -1; numeric text accepted (" 12 ", "1e3", "&H1F").
int16_t CInt(const Variant& v);
int32_t CLng(const Variant& v);
// CBool: "True"/"False" in any case, numbers (0 -> False), Empty -> False; 13 otherwise, 94 for
// Null.
bool CBool(const Variant& v);
// CDbl: numbers, numeric text, Boolean (-1/0), Empty -> 0; 13 otherwise, 94 for Null.
double CDbl(const Variant& v);
// CDate: dates, numbers (OLE dates), and texts "yyyy-mm-dd[ hh:mm[:ss[.fff]]]",
// "dd/mm/yyyy[ hh:mm[:ss]]", "dd Mon yyyy"; 13 otherwise, 94 for Null.
Date CDate(const Variant& v);
// CCur: to Currency, rounding to four places.
Currency CCur(const Variant& v);
// IsNumeric: numbers, Booleans, Empty, and texts that CDbl accepts.
bool IsNumeric(const Variant& v);
// IsDate: as VB: True for Date values and for texts that CDate reads as dates (not for numbers).
bool IsDate(const Variant& v);
// Whether text is a date in one of the regional forms the site's pages write, day
// first: "d/m/yyyy", "d-m-yyyy", "d.m.yyyy", "yyyy-mm-dd" and "d mmm yyyy" (English
// month abbreviations, any case), each optionally followed by blanks and "hh:mm" or
// "hh:mm:ss"; blanks around the text are ignored. Two-digit years, times alone and
// days that do not exist (31/02/2024) are no dates. On true, *out (if given) is the date.
bool RecognizeDate(std::string_view text, Date* out = nullptr);

// Date parts and building, all in the local calendar without time zones.
Date MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
              int millisecond = 0);
struct DateParts {
  int year, month, day, hour, minute, second, millisecond;
};
DateParts SplitDate(Date d);
// "YYYY-MM-DD HH:MM:SS" (and ".fff" when with_millis), as the embedded database stores dates.
std::string IsoDateText(Date d, bool with_millis = false);

}  // namespace mervox
