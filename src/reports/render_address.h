// The pieces of the render address that are not the report's own state: the
// URL encoding and the date-part fields. Pure functions, used on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mervox/variant.h"

namespace mervox::reports {

// Letters and digits as they are, a space as "+", every other character as "%"
// and the two upper-case hexadecimal digits of its Windows-1252 code (63, "%3F",
// for a character the code page lacks). Over 32767 characters raises 6.
std::string UrlEncode(std::string_view text);

// MD5 (32 lower-case hexadecimal digits, cMD5) of text followed by key, text
// taken as the page receives it: every character that Windows-1252 lacks as
// "?" (a character outside the BMP as "??"), as UrlEncode sends it.
std::string Checksum(const std::string& text, const std::string& key);

// The day, month and year fields of the parameter at position index, each with
// its checksum, then the date check field. pass_name is written as given (the
// caller has encoded it).
std::string DatePartFields(Date date, int32_t index, const std::string& pass_name,
                           const std::string& key);

}  // namespace mervox::reports
