// Feeds arbitrary text to the T-SQL tokenizer and the dialect adapter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "db/sqlite_dialect/dialect.h"
#include "db/sqlite_dialect/sql_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view sql(reinterpret_cast<const char*>(data), size);

  // The tokens put back together are the input, byte for byte.
  std::string joined;
  for (const auto& token : mervox::db::sqlite::Tokenize(sql)) {
    if (token.text.empty()) std::abort();
    joined += token.text;
  }
  if (joined != sql) std::abort();

  mervox::db::sqlite::AdaptedBatch batch = mervox::db::sqlite::AdaptBatch(sql);
  mervox::db::sqlite::JoinStatements(batch.statements);
  return 0;
}
