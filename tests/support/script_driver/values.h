// Text and parameter values of the test ODBC driver: UTF-8 as the scripted
// server holds it, Latin-1 for a driver whose client character set is wrong,
// UTF-16 for SQLWCHAR.
#pragma once

#include <sql.h>

#include <string>
#include <vector>

#include "support/script_driver/server.h"

namespace mervox::testing::script_driver {

std::string Latin1ToUtf8(const std::string& in);
// Characters outside Latin-1 become '?'.
std::string Utf8ToLatin1(const std::string& in);
// Code points of UTF-8 text (invalid bytes as U+FFFD).
std::vector<char32_t> CodePoints(const std::string& in);
std::string Utf16ToUtf8(const SQLWCHAR* w, size_t n);

// A bound input parameter as the server sees it (text as UTF-8; SQL_C_CHAR
// read as Latin-1 when latin1).
ParamValue ReadParam(SQLSMALLINT c_type, const void* data, const SQLLEN* indicator, bool latin1);

}  // namespace mervox::testing::script_driver
