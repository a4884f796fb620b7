// Recordset: rows already read into memory, walked forward.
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
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a field named `name` answers to `asked`, as text::EqualsNoCase
// compares them. Field names are ASCII as a rule: where both are, letters are
// compared at once (Unicode folds an ASCII letter only to its other case, and
// keeps ASCII text's length); anything else is left to EqualsNoCase.
bool SameName(std::string_view name, std::string_view asked) {
  if (name.size() != asked.size()) {
    return !(IsAscii(name) && IsAscii(asked)) && text::EqualsNoCase(name, asked);
  }
  for (size_t i = 0; i < name.size(); ++i) {
    const char a = name[i], b = asked[i];
    if (static_cast<unsigned char>(a | b) >= 0x80) return text::EqualsNoCase(name, asked);
    if (a != b && AsciiLower(a) != AsciiLower(b)) return false;
  }
  return true;
}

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
  for (size_t i = 0; i < names_.size(); ++i) {
    if (SameName(names_[i], name)) return Field(static_cast<int>(i));
  }
  ItemNotFound();
}

bool Recordset::HasField(std::string_view name) const {
  for (const auto& n : names_) {
    if (SameName(n, name)) return true;
  }
  return false;
}

}  // namespace mervox::db
