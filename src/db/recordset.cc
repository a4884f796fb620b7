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
    if (text::EqualsNoCase(names_[i], name)) return Field(static_cast<int>(i));
  }
  ItemNotFound();
}

bool Recordset::HasField(std::string_view name) const {
  for (const auto& n : names_) {
    if (text::EqualsNoCase(n, name)) return true;
  }
  return false;
}

}  // namespace mervox::db
