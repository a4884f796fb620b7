// Feeds arbitrary text to the T-SQL tokenizer, the dialect adapter and the
// shape scan: the shape of a batch must adapt the same batch with other values
// in its literals exactly as the dialect adapts that batch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "db/sqlite/statement_shape.h"
#include "db/sqlite_dialect/dialect.h"
#include "db/sqlite_dialect/sql_tokens.h"

namespace {

using namespace mervox::db::sqlite;

// sql with each parameter literal replaced by another of its kind.
std::string OtherValues(std::string_view sql, const ShapeScan& scan) {
  std::string out;
  size_t last = 0;
  for (size_t k = 0; k < scan.literals.size(); ++k) {
    const ShapeLiteral& literal = scan.literals[k];
    out += sql.substr(last, literal.begin - last);
    out += literal.text ? "'o''" + std::to_string(k) + "'" : std::to_string(70 + k);
    last = literal.end;
  }
  out += sql.substr(last);
  return out;
}

void CheckShape(std::string_view sql) {
  ShapeScan scan;
  ScanShape(sql, &scan);
  if (!scan.usable || scan.literals.empty()) return;
  for (const ShapeLiteral& literal : scan.literals) {
    const std::string_view token = sql.substr(literal.begin, literal.end - literal.begin);
    const TokenSpan span = NextToken(sql, literal.begin);
    if (span.end != literal.end ||
        span.kind != (literal.text ? TokenKind::kString : TokenKind::kNumber)) {
      std::abort();  // a parameter is a whole literal token
    }
    if (!literal.text) NumberLiteralValue(token);
  }
  int adaptations = 0;
  std::shared_ptr<Shape> shape = BuildShape(sql, scan, &adaptations);
  if (!shape) return;
  if (shape->Text(sql, scan.literals) != JoinStatements(AdaptBatch(sql).statements)) std::abort();
  const std::string other = OtherValues(sql, scan);
  ShapeScan other_scan;
  ScanShape(other, &other_scan);
  if (other_scan.key != scan.key || other_scan.literals.size() != scan.literals.size()) {
    std::abort();  // other values, the same shape
  }
  const AdaptedBatch direct = AdaptBatch(other);
  if (shape->Text(other, other_scan.literals) != JoinStatements(direct.statements) ||
      shape->refused != direct.refused || shape->uses_catalogue != direct.uses_catalogue) {
    std::abort();  // the dialect decided by a literal's value
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view sql(reinterpret_cast<const char*>(data), size);

  // The tokens put back together are the input, byte for byte.
  std::string joined;
  for (const auto& token : Tokenize(sql)) {
    if (token.text.empty()) std::abort();
    joined += token.text;
  }
  if (joined != sql) std::abort();

  AdaptedBatch batch = AdaptBatch(sql);
  JoinStatements(batch.statements);
  CheckShape(sql);
  return 0;
}
