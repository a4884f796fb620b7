// Helpers shared by the platform sources: number and date text parsing and
// formatting with VB's rules. Pure functions, thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mervox/variant.h"

namespace mervox::internal {

enum class ParseStatus { kOk, kNotNumber, kOverflow };

// Parses numeric text as VB does: surrounding white space, a sign, digits with one
// decimal point, an exponent ("1e3"), or "&H1F" / "&O17". Locale-independent.
ParseStatus ParseNumber(std::string_view text, double& out);

// Rounds half to even (VB's banker's rounding).
double RoundHalfEven(double x);

// VB's shortest text of a Double: 15 significant digits, "1E+20" / "1E-05" exponents.
std::string DoubleText(double d);

// "dd/mm/yyyy hh:mm:ss", the time left out at midnight and the date for day 0.
std::string DateText(Date d);
// Reads the date texts that CDate accepts; false when the text is none of them.
bool ParseDateText(std::string_view text, Date& out);
// Whether an OLE date value lies in 100-01-01 .. 9999-12-31 23:59:59.
bool DateInRange(double oa);

}  // namespace mervox::internal
