// The module `general`: the database helpers through which single statements,
// single values and new identity keys reach the database, the setting and label
// lookups, and the small text helpers. All of it runs on the calling thread and
// uses only that thread's PageContext (page_context.h); no function locks
// anything, and objects of the library are not shared between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mervox/collections.h"
#include "mervox/page_context.h"
#include "mervox/variant.h"

namespace mervox::general {

// --- database helpers ------------------------------------------------------
// Each call opens its own connection with PageContext.ConnectionString and
// closes it before returning. A non-empty connectionString first replaces the
// context's, and stays replaced even when the call then fails.

// Runs sql (one statement or a batch). Returns Empty. A connection that cannot
// open or a failing statement raises (statements before it stay done).
Variant ExecuteSql(const std::string& sql, const std::string& connectionString);
// The first column of the first row as text with surrounding spaces removed
// (numbers and dates as CStr gives them), or Boolean False for no row, Null or a
// blank text. Failures raise as in ExecuteSql.
Variant GetSqlValue(const std::string& sql, const std::string& connectionString);
// As GetSqlValue, with "" in place of False.
std::string GetSqlText(const std::string& sql, const std::string& connectionString);
// Runs "SET NOCOUNT ON" CR LF sql CR LF "SELECT SCOPE_IDENTITY() as IDENT" and
// returns the column IDENT (the new key; Null when nothing was inserted), or
// Boolean False when the batch fails. A connection that cannot open raises.
Variant ExecuteReturnIdentity(const std::string& sql, const std::string& connectionString);
// A copy of PageContext.ConnectionString.
std::string GetConnectionString();

// --- settings and labels ---------------------------------------------------

// WebConfigValueType: what GetWebConfig converts a setting to. Any other code
// is accepted too and gives the value as found.
enum class WebConfigValueType : int16_t {
  kAsFound = 0,  // the value as found (Boolean False when missing)
  kInteger = 1,  // CInt (0 when missing)
  kDate = 2,     // CDate (the zero date when missing)
  kText = 3,     // text ("" when missing; a Boolean False also gives "")
  kBoolean = 4,  // CBool (False when missing)
};

// The setting key of web_config converted by valueType. The settings
// dictionary is used unless AdminMode; an item that is Null or only blanks
// counts as missing, as a stored value does. Conversion errors (13, 6) and
// database errors raise.
Variant GetWebConfig(const std::string& key, WebConfigValueType valueType);
// The text of label (area, label) for PageContext.TextSetId: "[/BLANK]" gives "",
// a missing or blank text gives defaultText. In label-edit mode the label is
// registered in web_text once and the text shows "(area/label)" and its
// placeholders. Database errors raise.
Variant GetWebText(const std::string& area, const std::string& label,
                   const std::string& defaultText);

// --- text helpers ----------------------------------------------------------

// HTML entities for " & < > and every character whose ANSI code is below 32 or
// above 127 ("&#233;"); the pair U+00C2 U+00A0 first becomes one space. The single
// quote stays. Not idempotent.
std::string HtmlEncode(const std::string& text);
// Every "'" doubled; nothing else changes.
std::string SqlQuote(const std::string& text);
// text as an SQL text literal: SqlQuote(text) between single quotes.
std::string SqlLiteral(const std::string& text);
// The characters "0".."9" of text, in order ("" when none).
std::string DigitsOnly(const std::string& text);
// The fewest whole copies of key that are longer than text (UTF-16 units).
// An empty key raises error 5.
std::string RepeatKeyToLength(const std::string& text, const std::string& key);
// Whether mask AND bit is not 0.
bool BitTest(int16_t mask, int16_t bit);
// Not "", an "@" at position 2 or later, a "." after that "@", and 2 or 3
// characters after the last ".". Nothing else is tested.
bool IsValidEmail(const std::string& email);

}  // namespace mervox::general
