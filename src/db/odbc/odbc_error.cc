/*
 * Reads the diagnostic records of an ODBC handle and builds from them a DbError whose text has
 * connection details masked. Redactor gathers the values to mask, from the connection string and
 * odbc.ini at construction and from Hide later, and Apply replaces them. DiagnosticError and
 * FailureInInfo both pass their records to ErrorOf, which filters, joins and masks. Both must run
 * before the next ODBC call on the same handle, since that call discards its records.
 */
#include "db/odbc/odbc_error.h"

#include <odbcinst.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>

#include "db/backend.h"
#include "mervox/text.h"

namespace mervox::db::odbc {
namespace {

// Keys whose values an error must not show, as drivers spell them.
constexpr std::string_view kHiddenKeys[] = {
    "UID",     "User ID", "User", "Username",   "PWD",      "Password",        "Server",
    "Address", "Addr",    "Host", "Servername", "Database", "Initial Catalog", "DBQ"};

bool IsHiddenKey(std::string_view key) {
  for (std::string_view hidden : kHiddenKeys) {
    if (text::EqualsNoCase(key, hidden)) return true;
  }
  return false;
}

bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// tolower is undefined for negative values other than EOF, so bytes above 0x7F go through unsigned
// char first.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Position of needle in haystack from pos on, ASCII letters without regard to case.
size_t FindNoCase(std::string_view haystack, std::string_view needle, size_t pos) {
  if (pos > haystack.size()) return std::string_view::npos;
  auto it =
      std::search(haystack.begin() + static_cast<ptrdiff_t>(pos), haystack.end(), needle.begin(),
                  needle.end(), [](char a, char b) { return Lower(a) == Lower(b); });
  return it == haystack.end() ? std::string_view::npos : static_cast<size_t>(it - haystack.begin());
}

}  // namespace

Redactor::Redactor(const std::string& connection_string) {
  // No empty value may enter hidden_: an empty needle matches wherever the search starts, and
  // Apply could loop without advancing.
  if (!text::Trim(connection_string).empty()) hidden_.push_back(connection_string);
  for (const auto& [key, value] : ConnectionAttributes(connection_string)) {
    std::string v = text::Trim(value);
    if (IsHiddenKey(key) && !v.empty()) hidden_.push_back(v);
  }
  for (std::string& value : DataSourceSecrets(connection_string)) hidden_.push_back(value);
  // Longest first, as Apply works in this order: with "sales" before "sales01", the text "sales01"
  // would become "***01" and leave part of the longer value readable.
  std::sort(hidden_.begin(), hidden_.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void Redactor::Hide(std::string value) {
  value = text::Trim(value);
  if (value.empty() || std::find(hidden_.begin(), hidden_.end(), value) != hidden_.end()) return;
  // Inserting ahead of the first shorter value keeps the longest-first order without sorting
  // again.
  auto at = std::find_if(hidden_.begin(), hidden_.end(),
                         [&](const std::string& h) { return h.size() < value.size(); });
  hidden_.insert(at, std::move(value));
}

std::vector<std::string> DataSourceSecrets(const std::string& connection_string) {
  std::string dsn;
  for (const auto& [key, value] : ConnectionAttributes(connection_string)) {
    if (text::EqualsNoCase(key, "DSN")) {
      dsn = text::Trim(value);
      break;
    }
  }
  std::vector<std::string> values;
  // Without a DSN there is no odbc.ini section to read.
  if (dsn.empty()) return values;
  for (std::string_view key : kHiddenKeys) {
    char buf[1024] = {0};
    SQLGetPrivateProfileString(dsn.c_str(), std::string(key).c_str(), "", buf, sizeof buf,
                               "odbc.ini");
    std::string value = text::Trim(buf);
    if (!value.empty()) values.push_back(std::move(value));
  }
  return values;
}

std::string Redactor::Apply(std::string text) const {
  constexpr std::string_view kMask = "***";
  for (const std::string& value : hidden_) {
    // A value under four characters is masked only where no letter or digit touches it: "sa" is
    // hidden in "user 'sa'" but left alone in "message".
    bool apart_only = value.size() < 4;
    for (size_t pos = FindNoCase(text, value, 0); pos != std::string::npos;
         pos = FindNoCase(text, value, pos)) {
      size_t end = pos + value.size();
      bool apart =
          (pos == 0 || !IsAlnum(text[pos - 1])) && (end == text.size() || !IsAlnum(text[end]));
      if (apart_only && !apart) {
        pos = end;
        continue;
      }
      text.replace(pos, value.size(), kMask);
      // Going on behind the mask keeps a value made of asterisks from matching its own replacement
      // again.
      pos += kMask.size();
    }
  }
  return text;
}

std::vector<Diagnostic> Diagnostics(SQLSMALLINT handle_type, SQLHANDLE handle) {
  std::vector<Diagnostic> out;
  if (handle == SQL_NULL_HANDLE) return out;
  for (SQLSMALLINT i = 1; i <= 20; ++i) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    std::string message(1024, '\0');
    SQLRETURN rc = SQLGetDiagRec(handle_type, handle, i, state, &native,
                                 reinterpret_cast<SQLCHAR*>(message.data()),
                                 static_cast<SQLSMALLINT>(message.size()), &length);
    // The reported length leaves out the terminator, so 1024 already does not fit the 1024-byte
    // buffer. The same record is then read again with length + 1 bytes.
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
      message.assign(static_cast<size_t>(length) + 1, '\0');
      rc = SQLGetDiagRec(handle_type, handle, i, state, &native,
                         reinterpret_cast<SQLCHAR*>(message.data()),
                         static_cast<SQLSMALLINT>(message.size()), &length);
    }
    // Past the last record the call returns SQL_NO_DATA, which ends the loop before its limit of
    // 20.
    if (!SQL_SUCCEEDED(rc)) break;
    message.resize(std::min(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), message.size()));
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == '\0')) {
      message.pop_back();
    }
    out.push_back(Diagnostic{reinterpret_cast<const char*>(state), static_cast<int>(native),
                             text::MakeValidUtf8(message)});
  }
  return out;
}

DbError OdbcError(int32_t number, std::string description, int native, std::string sqlstate) {
  return DbError(number, std::move(description), BackendKind::kOdbc, native, std::move(sqlstate));
}

// SQLSTATE class 01 holds warnings: "01000" is no failure, "08001" is one, and so is an empty
// state.
bool IsFailure(const Diagnostic& record) { return record.sqlstate.rfind("01", 0) != 0; }

namespace {

DbError ErrorOf(int32_t number, std::vector<Diagnostic> records, const Redactor& redactor,
                std::string_view context) {
  // Warnings are dropped only beside a real failure; if there are just warnings they stay, as the
  // sole detail to report.
  if (std::any_of(records.begin(), records.end(), IsFailure)) {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const Diagnostic& d) { return !IsFailure(d); }),
                  records.end());
  }
  std::string messages;
  std::vector<std::string> seen;
  for (const Diagnostic& d : records) {
    if (std::find(seen.begin(), seen.end(), d.message) != seen.end()) continue;
    seen.push_back(d.message);
    if (!messages.empty()) messages += "; ";
    messages += d.message;
  }
  if (messages.empty()) messages = "the driver reported no detail";
  std::string description = std::string(context) + messages;
  // Taken after the filtering, so with records 01000 and 42S02 the error carries 42S02 and its
  // native code.
  int native = records.empty() ? 0 : records.front().native;
  std::string state = records.empty() ? "" : records.front().sqlstate;
  return OdbcError(number, redactor.Apply(std::move(description)), native, std::move(state));
}

}  // namespace

DbError DiagnosticError(int32_t number, SQLSMALLINT handle_type, SQLHANDLE handle,
                        const Redactor& redactor, std::string_view context) {
  return ErrorOf(number, Diagnostics(handle_type, handle), redactor, context);
}

// An empty record list counts as no failure, as none_of is true for it; the records already read
// are handed on rather than fetched twice.
std::optional<DbError> FailureInInfo(SQLSMALLINT handle_type, SQLHANDLE handle,
                                     const Redactor& redactor) {
  std::vector<Diagnostic> records = Diagnostics(handle_type, handle);
  if (std::none_of(records.begin(), records.end(), IsFailure)) return std::nullopt;
  return ErrorOf(kDbErrStatement, std::move(records), redactor, "");
}

}  // namespace mervox::db::odbc
