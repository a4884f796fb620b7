// FormValidator: storing the registry (Commit), checking a posted form against
// it (IsValid) and purging old registrations (ClearData).
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/error.h"
#include "mervox/form_validator.h"
#include "mervox/general.h"
#include "mervox/text.h"
#include "mervox/web/scripting_context.h"
#include "validation/form_cleanup.h"

namespace mervox {
namespace {

constexpr char kInvalidGuid[] = "Invalid FormGuid";
constexpr char kGuidNotFound[] = "FormGuid Not Found";
constexpr char kGuidField[] = "FormGuid";

std::string FieldText(const db::Recordset& rs, const char* name) {
  const Variant& v = rs.Field(name);
  return v.IsNull() ? "" : CStr(v);
}

// Posted text split at every comma; each piece trimmed of blanks and cut to the
// value limit, as it is compared.
std::vector<std::string> Pieces(const std::string& posted) {
  std::vector<std::string> pieces = text::Split(posted, ',');
  for (std::string& piece : pieces) {
    piece = text::Left(text::Trim(piece), FormValidator::kMaxValueLength);
  }
  return pieces;
}

std::string MultiReason(const std::string& name, size_t found, int amount) {
  return name + " (multi - Found:" + std::to_string(found) + " Amount:" + std::to_string(amount) +
         " )";
}

}  // namespace

// One stored row of the form, as IsValid reads it.
struct FormValidator::StoredRow {
  std::string name;
  std::string value;
  bool readonly = false;
  int16_t name_count = 0;
  int16_t readonly_name_count = 0;
};

bool FormValidator::IsInArray(int16_t value, const std::vector<int16_t>& values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The whole value must be an upper-case GUID text: 8-4-4-4-12 hexadecimal digits.
bool FormValidator::IsGuidFormat(const std::string& value) {
  if (value.size() != 36) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

void FormValidator::Commit() {
  // One transaction: the registration is stored whole or not at all.
  db::UnitOfWork work;
  const std::string guid = general::SqlLiteral(sFormGuid);
  if (std::find(committed_guids_.begin(), committed_guids_.end(), sFormGuid) !=
      committed_guids_.end()) {
    // Replace what an earlier Commit of this object stored under this GUID. The
    // form row goes first and comes back last, so the form cannot be found while
    // its field rows are incomplete.
    general::ExecuteSql("DELETE FROM FormValidator WHERE FormGuid = " + guid + " ", "");
    general::ExecuteSql("DELETE FROM FormValidatorData WHERE FormGuid = " + guid + " ", "");
  } else {
    // Noted before any row is written, so a retry also clears a part-way failure.
    committed_guids_.push_back(sFormGuid);
  }
  for (const FieldEntry& field : fields_) {
    general::ExecuteSql(
        "INSERT INTO FormValidatorData (FormGuid, Name, Value, IsReadonly, InsertedDateTime) "
        "VALUES (" +
            guid + ", " + general::SqlLiteral(field.name) + ", " +
            general::SqlLiteral(field.value) + ", " + std::to_string(BoolToBit(field.readonly)) +
            ", GETDATE()) ",
        "");
  }
  general::ExecuteSql("INSERT INTO FormValidator (FormGuid, Securita, InsertedDateTime) VALUES (" +
                          guid + ", " + std::to_string(iSecurita_) + ", GETDATE()) ",
                      "");
  work.Commit();
}

bool FormValidator::IsValid() {
  Variant reason = std::string();
  return IsValid(reason);
}

bool FormValidator::IsValid(Variant& sName) {
  if (!request_) Raise(kErrObjectNotSet);
  if (request_->FormCount() == 0) return true;
  // No security number: the page has switched the check off.
  if (iSecurita_ == 0 && !bAcceptNoSecurita) return true;
  return CheckPosted(sName);
}

bool FormValidator::CheckPosted(Variant& sName) {
  if (!request_->FormExists(kGuidField)) {
    sName = kInvalidGuid;
    return false;
  }
  const std::string posted_guid = request_->FormItem(kGuidField);
  if (!IsGuidFormat(posted_guid)) {
    sName = kInvalidGuid;
    return false;
  }
  sFormGuid = posted_guid;
  const std::optional<std::vector<StoredRow>> rows = LoadStoredRows(sFormGuid);
  if (!rows) {
    sName = kGuidNotFound;
    return false;
  }
  for (size_t i = 0; i < rows->size();) {
    const size_t count = std::clamp<size_t>((*rows)[i].name_count, 1, rows->size() - i);
    const std::span<const StoredRow> group(rows->data() + i, count);
    const std::string reason = CheckGroup(group, request_->FormItem(group.front().name));
    if (!reason.empty()) {
      sName = reason;
      return false;
    }
    i += count;
  }
  return true;
}

std::optional<std::vector<FormValidator::StoredRow>> FormValidator::LoadStoredRows(
    const std::string& form_guid) const {
  const std::string guid = general::SqlLiteral(form_guid);
  db::Connection conn = OpenContextConnection();
  db::Recordset found = conn.Execute(
      "SELECT COUNT('X') AS FormFoundCount FROM FormValidator fv WHERE fv.FormGuid = " + guid +
      " AND fv.Securita = " + std::to_string(iSecurita_) + " ");
  if (found.Eof() || CLng(found.Field(0)) == 0) return std::nullopt;

  db::Recordset rs = conn.Execute(
      "SELECT fvd.Name, fvd.Value, fvd.IsReadonly, "
      "(SELECT COUNT('X') FROM FormValidatorData fvd2 WHERE fvd2.FormGuid = fvd.FormGuid "
      "AND fvd2.Name = fvd.Name) AS NameCount, "
      "(SELECT COUNT('X') FROM FormValidatorData fvd2 WHERE fvd2.FormGuid = fvd.FormGuid "
      "AND fvd2.IsReadonly = 1 AND fvd2.Name = fvd.Name) AS ReadonlyNameCount "
      "FROM FormValidatorData fvd WHERE fvd.FormGuid = " +
      guid + " ORDER BY fvd.Name ASC ");
  if (rs.RowCount() > static_cast<size_t>(kMaxFields)) Raise(kErrOverflow);
  std::vector<StoredRow> rows;
  rows.reserve(rs.RowCount());
  for (; !rs.Eof(); rs.MoveNext()) {
    rows.push_back({FieldText(rs, "Name"), FieldText(rs, "Value"), CBool(rs.Field("IsReadonly")),
                    CInt(rs.Field("NameCount")), CInt(rs.Field("ReadonlyNameCount"))});
  }
  rs.Close();
  conn.Close();
  return rows;
}

std::string FormValidator::CheckGroup(std::span<const StoredRow> group, const std::string& posted) {
  const StoredRow& first = group.front();
  const size_t count = group.size();
  if (count == 1 && first.readonly) {
    // Single locked values are compared exactly, untrimmed.
    if (text::Left(posted, kMaxValueLength) != first.value) {
      return first.name + " " + posted + " (single)";
    }
    return "";
  }
  const std::vector<std::string> pieces = Pieces(posted);
  std::vector<int16_t> matched;
  bool all_locked = true;
  size_t stored_values = 0;
  for (const StoredRow& row : group) {
    if (!row.value.empty()) ++stored_values;
    if (!row.readonly) {
      all_locked = false;
      continue;
    }
    for (size_t k = 0; k < count; ++k) {
      const std::string& piece = k < pieces.size() ? pieces[k] : std::string();
      const auto key = static_cast<int16_t>(k);
      if (!IsInArray(key, matched) && piece == row.value) {
        matched.push_back(key);
        break;
      }
    }
  }
  if (matched.size() != static_cast<size_t>(first.readonly_name_count)) {
    return MultiReason(first.name, matched.size(), first.readonly_name_count);
  }
  // A locked list cannot be extended by values beyond the registered ones.
  if (all_locked) {
    const auto posted_values = std::count_if(pieces.begin(), pieces.end(),
                                             [](const std::string& p) { return !p.empty(); });
    if (static_cast<size_t>(posted_values) > stored_values) {
      return MultiReason(first.name, matched.size(), first.readonly_name_count);
    }
  }
  return "";
}

void FormValidator::ClearData() { validation::ClearExpiredRegistrations({}); }

}  // namespace mervox
