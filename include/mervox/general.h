// The module `general`: the thread's page context, the database helpers through
// which single statements, single values and new identity keys reach the
// database, the setting and label lookups, and the small text helpers. All of
// it runs on the calling thread and uses only that thread's PageContext.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mervox/collections.h"
#include "mervox/variant.h"

namespace mervox::db {
class Connection;
}

namespace mervox {

// The per-thread record shared by every object of the library on one thread.
// It starts empty/False/0 and is never reset by the library.
struct PageContext {
  std::string ConnectionString;
  bool DebugMode = false;
  bool ErrorsOnly = false;
  std::string CallerIP;
  int32_t TextSetId = 0;
  std::shared_ptr<db::Connection> ParameterSetConnection;
  std::shared_ptr<AppDictionary> WebConfigCache;
  std::shared_ptr<AppDictionary> WebTextCache;
  bool AdminMode = false;
};

// This thread's page context.
PageContext& CurrentPageContext();
// Back to the start values (for test fixtures; the library never calls it).
void ResetPageContext();

namespace general {

// Database helpers. A non-empty connectionString replaces the context's.
Variant ExecuteSql(const std::string& sql, const std::string& connectionString);
Variant GetSqlValue(const std::string& sql, const std::string& connectionString);
std::string GetSqlText(const std::string& sql, const std::string& connectionString);
Variant ExecuteReturnIdentity(const std::string& sql, const std::string& connectionString);
std::string GetConnectionString();

// Settings and labels.
Variant GetWebConfig(const std::string& key, int16_t valueType);
Variant GetWebText(const std::string& area, const std::string& label,
                   const std::string& defaultText);

// Text helpers.
std::string HtmlEncode(const std::string& text);
std::string SqlQuote(const std::string& text);
std::string DigitsOnly(const std::string& text);
std::string RepeatKeyToLength(const std::string& text, const std::string& key);
bool BitTest(int16_t mask, int16_t bit);
bool IsValidEmail(const std::string& email);

}  // namespace general
}  // namespace mervox
