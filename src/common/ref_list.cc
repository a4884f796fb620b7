// Parsing and writing lists of record keys.
#include "common/ref_list.h"

#include <limits>

#include "mervox/text.h"

namespace mervox {
namespace {

// A whole decimal number with an optional leading minus, in the 32-bit range.
std::optional<int32_t> ParseRef(const std::string& item) {
  size_t i = 0;
  const bool negative = !item.empty() && item[0] == '-';
  if (negative) i = 1;
  if (i == item.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < item.size(); ++i) {
    const char c = item[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Past the range of either sign: stop before the value can overflow.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

}  // namespace

std::optional<std::vector<int32_t>> ParseRefList(const std::string& list) {
  std::vector<int32_t> refs;
  size_t from = 0;
  while (true) {
    const size_t comma = list.find(',', from);
    const std::string item = text::Trim(
        list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    std::optional<int32_t> ref = ParseRef(item);
    if (!ref) return std::nullopt;
    refs.push_back(*ref);
    if (comma == std::string::npos) return refs;
    from = comma + 1;
  }
}

std::string RefListSql(const std::vector<int32_t>& refs) {
  std::string sql;
  for (size_t i = 0; i < refs.size(); ++i) {
    if (i > 0) sql += ',';
    sql += std::to_string(refs[i]);
  }
  return sql;
}

}  // namespace mervox
