// Helpers shared by the location writers of the address class (inserts,
// links, updates and the address save): value texts for SQL, the number
// tests that the writers make on single values, and the main-address rule.
// Everything runs on the calling thread and its PageContext.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mervox/variant.h"

namespace mervox::locations {

// A number in decimal, as every key and number enters SQL.
inline std::string Dec(int32_t n) { return std::to_string(n); }

// "'text'" trimmed with quotes doubled (upper-cased when asked), or "null" for "".
// A text of blanks gives '' because the test comes before the trim.
std::string InsertText(const std::string& value, bool upper = false);
// The number in decimal when it is 1 or more, else "null".
std::string InsertNumber(int32_t value);
// "column = 'text', " or "column = null, " by the same rule.
std::string UpdateText(std::string_view column, const std::string& value, bool upper = false);
// "column = n, " when n is 1 or more, else "column = null, ".
std::string UpdateNumber(std::string_view column, int32_t value);

// The lookup description of the country, "" when there is none or it is blank.
std::string CountryText(int32_t country_ref);

// A single value or setting as a number, as VB compares it with a number:
// False (no value) is 0, a number or numeric text its value; other texts raise 13.
double AsNumber(const Variant& value);
// A key from a single value or an identity result: False gives 0, else CLng.
int32_t KeyOf(const Variant& value);

// MainLocationRule: when count_head + owner counts no 'Y' link, Main becomes
// "Y"; then a Main of exactly "Y" runs reset_head + owner and becomes "'Y'",
// any other Main becomes "Null".
void ApplyMainRule(std::string_view count_head, std::string_view reset_head, int32_t owner,
                   std::string& Main);
// Whether count_head + owner + " AND invoice_location IS NULL" counts a member row.
bool MemberLacksInvoice(std::string_view count_head, int32_t owner);

}  // namespace mervox::locations
