// Reading ODBC-style connection strings: "Key=Value;Key={Value}".
#include <cctype>

#include "db/backend.h"
#include "mervox/text.h"

namespace mervox::db {
namespace {

// The result is a view into the caller's text, not a copy; the offset of a braced value is
// computed from that.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ConnectionAttributes(
    const std::string& connection_string) {
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string_view rest = connection_string;
  while (!rest.empty()) {
    // Key up to '=' (a pair without '=' is ignored, as the driver manager does).
    size_t eq = rest.find_first_of("=;");
    if (eq == std::string_view::npos || rest[eq] == ';') {
      rest.remove_prefix(eq == std::string_view::npos ? rest.size() : eq + 1);
      continue;
    }
    std::string_view key = TrimBlanks(rest.substr(0, eq));
    rest.remove_prefix(eq + 1);
    // Value: braced (with "}}" for '}'), or up to the next ';'.
    std::string value;
    std::string_view lead = TrimBlanks(rest);
    if (!lead.empty() && lead.front() == '{') {
      // The pointer difference counts the blanks before the brace: for " {a}" it is 1, so i starts
      // at 2, on the "a".
      size_t i = (lead.data() - rest.data()) + 1;
      for (; i < rest.size(); ++i) {
        if (rest[i] == '}') {
          // A doubled brace adds one and reading goes on, so "{a}}b}" gives "a}b"; a single one
          // ends the value.
          if (i + 1 < rest.size() && rest[i + 1] == '}') {
            value += '}';
            ++i;
            continue;
          }
          break;
        }
        // Within braces ';', '=' and blanks are kept as they stand.
        value += rest[i];
      }
      // Without a closing brace the value runs to the end of the string. After a closing one,
      // whatever stands before the next ';' is dropped.
      rest.remove_prefix(i < rest.size() ? i + 1 : rest.size());
      size_t semi = rest.find(';');
      rest.remove_prefix(semi == std::string_view::npos ? rest.size() : semi + 1);
    } else {
      size_t semi = rest.find(';');
      value = std::string(TrimBlanks(rest.substr(0, semi)));
      rest.remove_prefix(semi == std::string_view::npos ? rest.size() : semi + 1);
    }
    attributes.emplace_back(std::string(key), std::move(value));
  }
  return attributes;
}

// Without a Driver key the target stays ODBC, and keys other than these two are passed over.
ConnectionTarget ParseConnectionString(const std::string& connection_string) {
  ConnectionTarget target;
  bool have_driver = false, have_database = false;
  for (const auto& [key, value] : ConnectionAttributes(connection_string)) {
    // The first occurrence of a key counts.
    if (text::EqualsNoCase(key, "Driver") && !have_driver) {
      have_driver = true;
      // Trimmed again because a braced value keeps its blanks: "{SQLite3 }" still selects the
      // embedded engine. The database name below is kept exactly as read.
      target.backend = text::EqualsNoCase(TrimBlanks(value), "SQLite3") ? BackendKind::kSqlite
                                                                        : BackendKind::kOdbc;
    } else if (text::EqualsNoCase(key, "Database") && !have_database) {
      have_database = true;
      target.database = value;
    }
  }
  return target;
}

}  // namespace mervox::db
