/*
 * Converts between the three encodings the driver meets and turns a bound ODBC parameter into the
 * UTF-8 text that the rules see. UTF-8 is the common form: ReadParam picks a converter by C type,
 * and Utf8ToLatin1 goes through CodePoints to leave UTF-8 again. The functions keep no state, so
 * calls may come in any order.
 */
#include "support/script_driver/values.h"

#include <sqlext.h>

namespace mervox::testing::script_driver {

// A byte from 0x80 up needs exactly two UTF-8 bytes, since 0xFF is still below 0x800: 0xE9 becomes
// 0xC3 0xA9. The loop variable is unsigned because a signed char would make those bytes negative
// and send them down the ASCII branch.
std::string Latin1ToUtf8(const std::string& in) {
  std::string out;
  for (unsigned char c : in) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Code points of UTF-8 text (invalid bytes as U+FFFD).
std::vector<char32_t> CodePoints(const std::string& in) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // The high bits of the lead byte give the number of bytes that follow: 110 one, 1110 two,
    // 11110 three. A stray continuation byte gets -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text is given up one byte at a time, so the bytes left
    // over are looked at again by themselves.
    if (extra < 0 || i + static_cast<size_t>(extra) >= in.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the payload of the lead byte. For 0xC3 0xA9 it is 0x1F, which leaves 3, and
    // the next byte makes that (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// Works on code points, so a character of several bytes turns into a single '?'.
std::string Utf8ToLatin1(const std::string& in) {
  std::string out;
  for (char32_t cp : CodePoints(in)) out += cp < 0x100 ? static_cast<char>(cp) : '?';
  return out;
}

// n counts UTF-16 units, not bytes. A high surrogate takes the next unit with it: D83D DE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. One that ends the text has no partner and is encoded
// by itself in three bytes.
std::string Utf16ToUtf8(const SQLWCHAR* w, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = w[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (w[++i] - 0xDC00);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

namespace {

const char* CTypeName(SQLSMALLINT t) {
  switch (t) {
    case SQL_C_CHAR:
      return "SQL_C_CHAR";
    case SQL_C_WCHAR:
      return "SQL_C_WCHAR";
    case SQL_C_SLONG:
      return "SQL_C_SLONG";
    case SQL_C_DOUBLE:
      return "SQL_C_DOUBLE";
    case SQL_C_BIT:
      return "SQL_C_BIT";
    case SQL_C_TYPE_TIMESTAMP:
      return "SQL_C_TYPE_TIMESTAMP";
    default:
      return "other";
  }
}

}  // namespace

// The C type is recorded before the test for Null, so a Null parameter still reports how it was
// bound. Without an indicator, text is taken to end at its terminator.
ParamValue ReadParam(SQLSMALLINT c_type, const void* data, const SQLLEN* indicator, bool latin1) {
  ParamValue v;
  v.c_type = CTypeName(c_type);
  SQLLEN ind = indicator ? *indicator : SQL_NTS;
  if (ind == SQL_NULL_DATA || !data) return v;
  switch (c_type) {
    case SQL_C_CHAR: {
      const char* s = static_cast<const char*>(data);
      std::string bytes =
          ind == SQL_NTS ? std::string(s) : std::string(s, static_cast<size_t>(ind));
      v.text = latin1 ? Latin1ToUtf8(bytes) : bytes;
      break;
    }
    case SQL_C_WCHAR: {
      const auto* w = static_cast<const SQLWCHAR*>(data);
      size_t n = 0;
      if (ind == SQL_NTS) {
        while (w[n]) ++n;
      } else {
        // ODBC gives the length in bytes even for wide text, while Utf16ToUtf8 wants units.
        n = static_cast<size_t>(ind) / sizeof(SQLWCHAR);
      }
      v.text = Utf16ToUtf8(w, n);
      break;
    }
    case SQL_C_SLONG:
      v.text = std::to_string(*static_cast<const SQLINTEGER*>(data));
      break;
    case SQL_C_DOUBLE:
      // to_string writes six decimals, so 1.5 reads as "1.500000" in a rule's text.
      v.text = std::to_string(*static_cast<const double*>(data));
      break;
    case SQL_C_BIT:
      v.text = std::to_string(*static_cast<const unsigned char*>(data));
      break;
    default:
      // A value of another type still gets a text, which keeps it apart from Null.
      v.text = "?";
  }
  return v;
}

}  // namespace mervox::testing::script_driver
