// Recordset: rows already read into memory, walked forward.
#include <cstdint>
#include <cstring>

#include "mervox/db/connection.h"
#include "mervox/text.h"

namespace mervox::db {
namespace {

[[noreturn]] void NoCurrentRecord() {
  throw DbError(kDbErrNoCurrentRecord,
                "Either BOF or EOF is True, or the current record has been deleted. Requested "
                "operation requires a current record.");
}

[[noreturn]] void ItemNotFound() {
  throw DbError(kDbErrItemNotFound,
                "Item cannot be found in the collection corresponding to the requested name or "
                "ordinal.");
}

bool IsAscii(std::string_view s) {
  uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    any |= word;
  }
  for (; i < s.size(); ++i) any |= static_cast<unsigned char>(s[i]);
  return (any & 0x8080808080808080ull) == 0;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a field named `name` answers to `asked`, as text::EqualsNoCase
// compares them; asked_ascii: whether asked is ASCII. Field names are ASCII as
// a rule: where both are, letters are compared at once (Unicode folds an ASCII
// letter only to its other case, and keeps ASCII text's length); anything else
// is left to EqualsNoCase.
bool SameName(std::string_view name, std::string_view asked, bool asked_ascii) {
  if (name.size() != asked.size()) {
    return !(asked_ascii && IsAscii(name)) && text::EqualsNoCase(name, asked);
  }
  if (name == asked) return true;  // as a rule, asked as it is spelt
  for (size_t i = 0; i < name.size(); ++i) {
    const char a = name[i], b = asked[i];
    if (static_cast<unsigned char>(a | b) >= 0x80) return text::EqualsNoCase(name, asked);
    if (a != b && AsciiLower(a) != AsciiLower(b)) return false;
  }
  return true;
}

constexpr size_t kMaxGuessedFields = 64;

}  // namespace

Recordset::Recordset(std::vector<std::string> names, std::vector<std::vector<Variant>> rows)
    : names_(std::move(names)), rows_(std::move(rows)) {}

void Recordset::MoveNext() {
  if (Eof()) NoCurrentRecord();
  ++pos_;
}

const std::string& Recordset::FieldName(int ordinal) const {
  if (ordinal < 0 || ordinal >= FieldCount()) ItemNotFound();
  return names_[ordinal];
}

const Variant& Recordset::Field(int ordinal) const {
  if (ordinal < 0 || ordinal >= FieldCount()) ItemNotFound();
  if (Eof()) NoCurrentRecord();
  return rows_[pos_][ordinal];
}

const Variant& Recordset::Field(std::string_view name) const {
  const bool ascii = IsAscii(name);
  const size_t n = names_.size();
  if (names_unique_ < 0) {
    // Worth knowing for a few fields only: the guess saves a scan of them.
    bool unique = n <= kMaxGuessedFields;
    for (size_t i = 0; unique && i < n; ++i) {
      const bool name_ascii = IsAscii(names_[i]);
      for (size_t j = i + 1; unique && j < n; ++j) {
        unique = !SameName(names_[j], names_[i], name_ascii);
      }
    }
    names_unique_ = unique ? 1 : 0;
  }
  auto found = [&](size_t i) -> const Variant& {
    next_guess_ = i + 1 < n ? i + 1 : 0;
    return Field(static_cast<int>(i));
  };
  if (names_unique_ == 1 && next_guess_ < n && SameName(names_[next_guess_], name, ascii)) {
    return found(next_guess_);
  }
  for (size_t i = 0; i < n; ++i) {
    if (SameName(names_[i], name, ascii)) return found(i);
  }
  ItemNotFound();
}

bool Recordset::HasField(std::string_view name) const {
  const bool ascii = IsAscii(name);
  for (const auto& n : names_) {
    if (SameName(n, name, ascii)) return true;
  }
  return false;
}

}  // namespace mervox::db
