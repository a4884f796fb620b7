// Telephone numbers of individuals and organisations: the insert and the update
// of the address class, with the rule that each owner has one main number among
// its fax numbers and one among its other numbers.
#include <optional>
#include <string>

#include "contacts/locations_internal.h"
#include "mervox/address.h"
#include "mervox/db/connection.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using locations::AsNumber;

constexpr char kResetOrdinary[] =
    "UPDATE telephone SET main_number = 'N' WHERE type IN (SELECT lookup_ref FROM lookup INNER "
    "JOIN lookup_type ON lookup_type.lookup_type_ref = lookup.lookup_type_ref WHERE NOT "
    "lookup_code like 'FAX%' AND lookup_type.lookup_type_code = 'TELT') AND ";
constexpr char kResetFax[] =
    "UPDATE telephone SET main_number = 'N' WHERE type IN (SELECT lookup_ref FROM lookup INNER "
    "JOIN lookup_type ON lookup_type.lookup_type_ref = lookup.lookup_type_ref WHERE lookup_code "
    "like 'FAX%' AND lookup_type.lookup_type_code = 'TELT') AND ";
constexpr char kCountOrdinary[] =
    "SELECT count('X') AS TelCount FROM telephone t, lookup ty WHERE main_number = 'Y' AND "
    "t.type = ty.lookup_ref AND ty.lookup_code NOT LIKE 'FAX%' AND (t.valid_from <= getdate() OR "
    "t.valid_from IS NULL) AND (t.valid_to >= getdate() OR t.valid_to IS NULL) AND ";
constexpr char kCountFax[] =
    "SELECT count('X') AS TelCount FROM telephone t, lookup ty WHERE main_number = 'Y' AND "
    "t.type = ty.lookup_ref AND ty.lookup_code LIKE 'FAX%' AND (t.valid_from <= getdate() OR "
    "t.valid_from IS NULL) AND (t.valid_to >= getdate() OR t.valid_to IS NULL) AND ";
constexpr char kFaxCondition[] = " AND lookup_code like 'FAX%'";

// The keep marker of the update's texts (exact case) and keys.
constexpr char kBlank[] = "Blank";
constexpr int32_t kKeep = -1;

// "owner_column=key": the individual when its key is 1 or more, else the organisation.
std::string Owner(int32_t individual_ref, int32_t organisation_ref) {
  return individual_ref >= 1 ? "individual_ref=" + std::to_string(individual_ref)
                             : "organisation_ref=" + std::to_string(organisation_ref);
}

// Whether the type is a fax type, asked as the count of its FAX lookup.
bool FaxByCount(int32_t type) {
  return AsNumber(general::GetSqlValue("SELECT count(lookup_ref) FROM lookup WHERE lookup_ref = " +
                                           std::to_string(type) + kFaxCondition,
                                       "")) != 0;
}

// MainNumberRule for a number not made main by the caller: 'Y' when the owner
// has no current main number of the class.
std::string MainByCount(bool fax, const std::string& owner) {
  return AsNumber(general::GetSqlValue((fax ? kCountFax : kCountOrdinary) + owner, "")) == 0
             ? "'Y'"
             : "'N'";
}
// A number made main: every number of the owner's class loses the flag first.
void ResetClass(bool fax, const std::string& owner) {
  general::ExecuteSql((fax ? kResetFax : kResetOrdinary) + owner, "");
}

bool IsMain(const std::string& main) { return !main.empty() && text::UCase(main) == "Y"; }

std::string KeyOrNull(int32_t value) { return value >= 1 ? std::to_string(value) : "Null"; }
// Trimmed and quoted when not empty (tested before the trim), else Null.
std::string TrimmedOrNull(const std::string& value) {
  return value.empty() ? "Null" : general::SqlLiteral(text::Trim(value));
}
bool IsGetDate(const std::string& value) { return text::LCase(value) == "getdate()"; }
std::string DateOrNull(const std::string& value) {
  if (IsGetDate(value)) return "GetDate()";
  return value.empty() ? "Null" : general::SqlLiteral(value);
}

// The owner keys and type of a stored number; nullopt when there is no such number.
struct StoredNumber {
  int32_t individual_ref = 0, organisation_ref = 0, type = 0;
};
std::optional<StoredNumber> ReadStoredNumber(int32_t telephone_ref) {
  db::Connection connection = OpenContextConnection();
  db::Recordset rows = connection.Execute(
      "SELECT individual_ref, organisation_ref, type FROM telephone WHERE telephone_ref = " +
      std::to_string(telephone_ref));
  if (rows.Eof()) return std::nullopt;
  auto key = [&](int i) { return rows.Field(i).IsNull() ? 0 : CLng(rows.Field(i)); };
  StoredNumber stored{key(0), key(1), key(2)};
  connection.Close();
  return stored;
}

}  // namespace

std::string address::InsertTelephoneNumber(
    int32_t TeleType, int32_t individualRef, int32_t organisationRef, const std::string& STD,
    const std::optional<std::string>& Number, const std::string& Extension, const std::string& Main,
    const std::string& ValidFrom, const std::string& ValidTo, const std::string& Comments,
    const std::string& connectionString, int32_t contactRef) {
  if (!Number) return "";
  db::UnitOfWork work;
  AdoptConnectionString(connectionString);
  const std::string owner = Owner(individualRef, organisationRef);
  const bool fax = FaxByCount(TeleType);
  std::string main = "'Y'";
  if (IsMain(Main)) {
    ResetClass(fax, owner);
  } else {
    main = MainByCount(fax, owner);
  }
  const std::string sql =
      "INSERT INTO telephone (individual_ref, organisation_ref, type, std_code, number, "
      "extension, main_number, comments, valid_from, valid_to, Contact_Ref) VALUES (" +
      KeyOrNull(individualRef) + ", " + KeyOrNull(organisationRef) + ", " + KeyOrNull(TeleType) +
      ", " + TrimmedOrNull(STD) + ", " + TrimmedOrNull(*Number) + ", " + TrimmedOrNull(Extension) +
      ", " + main + ", " + TrimmedOrNull(Comments) + ", " + DateOrNull(ValidFrom) + ", " +
      DateOrNull(ValidTo) + ", " + KeyOrNull(contactRef) + ")";
  LastSql = sql;
  const std::string key = CStr(general::ExecuteReturnIdentity(sql, ""));
  // A rejected insert also undoes the reset before it.
  return work.Commit() ? key : "False";
}

void address::UpdateTelephoneNumber(int32_t TelephoneRef, int32_t TeleType, int32_t individualRef,
                                    int32_t organisationRef, const std::string& STD,
                                    const std::string& Number, const std::string& Extension,
                                    const std::string& Main, const std::string& ValidFrom,
                                    const std::string& ValidTo, const std::string& Comments,
                                    const std::string& connectionString) {
  db::UnitOfWork work;
  AdoptConnectionString(connectionString);
  // Kept keys and type stand for what the number holds, so that the main rule
  // judges the number against its real owner and class.
  int32_t individual = individualRef, organisation = organisationRef, type = TeleType;
  if (individualRef == kKeep || organisationRef == kKeep || TeleType == kKeep) {
    if (std::optional<StoredNumber> stored = ReadStoredNumber(TelephoneRef)) {
      if (individualRef == kKeep) individual = stored->individual_ref;
      if (organisationRef == kKeep) organisation = stored->organisation_ref;
      if (TeleType == kKeep) type = stored->type;
    }
  }
  const std::string owner = Owner(individual, organisation);

  std::string sql = "UPDATE telephone SET ";
  auto key = [&](const char* assignment, int32_t value) {
    if (value == kKeep) return;
    sql += assignment + (value >= 1 ? std::to_string(value) : "Null") + ", ";
  };
  auto texts = [&](const char* column, const std::string& value) {
    if (value == kBlank) return;
    sql += value.empty()
               ? std::string(column) + " = Null, "
               : std::string(column) + " = '" + general::SqlQuote(text::Trim(value)) + "', ";
  };
  auto date = [&](const char* column, const std::string& value) {
    if (value.empty() || value == kBlank) return;
    sql += IsGetDate(value) ? std::string(" ") + column + " = GetDate(), "
                            : std::string(" ") + column + " = '" + general::SqlQuote(value) + "', ";
  };
  key(" individual_ref = ", individualRef);
  key(" organisation_ref = ", organisationRef);
  key("type = ", TeleType);
  texts("std_code", STD);
  texts("number", Number);
  texts("extension", Extension);
  if (IsMain(Main)) {
    const bool fax = general::GetSqlValue("SELECT lookup_ref FROM lookup WHERE lookup_ref = " +
                                              std::to_string(type) + kFaxCondition,
                                          "")
                         .IsString();
    ResetClass(fax, owner);
    sql += "main_number = 'Y', ";
  } else if (Number != kBlank) {
    sql += "main_number = " + MainByCount(FaxByCount(type), owner) + ", ";
  } else {
    sql += "main_number = 'N', ";
  }
  texts("comments", Comments);
  date("valid_from", ValidFrom);
  date("valid_to", ValidTo);
  sql = sql.substr(0, sql.size() - 2) + " WHERE telephone_ref = " + std::to_string(TelephoneRef);
  LastSql = sql;
  general::ExecuteSql(sql, "");
  work.Commit();
}

}  // namespace mervox
