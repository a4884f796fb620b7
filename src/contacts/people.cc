// Individuals, organisations and the contacts between them: the inserts of the
// address class with their member rows and the main-contact flags.
#include <array>
#include <string>
#include <string_view>

#include "contacts/locations_internal.h"
#include "contacts/names_internal.h"
#include "mervox/address.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using locations::AsNumber;
using locations::InsertNumber;

// "'text'" with quotes doubled, untrimmed; "null" for "".
std::string Quoted(const std::string& value) {
  return value.empty() ? "null" : general::SqlLiteral(value);
}
// The first non-empty of the values, quoted; "null" when all are empty.
std::string QuotedOr(const std::string& value, const std::string& fallback) {
  return Quoted(value.empty() ? fallback : value);
}
// 'Y' for exactly "Y", else otherwise.
std::string Flag(const std::string& value, const char* otherwise = "null") {
  return value == "Y" ? "'Y'" : otherwise;
}
bool IsYes(const std::string& value) { return text::UCase(value) == "Y"; }
// A contact's date: null when empty, GetDate() for getdate() in any case, else quoted.
std::string DateValue(const std::string& value) {
  if (value.empty()) return "null";
  if (text::LCase(value) == "getdate()") return "GetDate()";
  return Quoted(value);
}

template <size_t N>
std::string Joined(const std::array<std::string, N>& values) {
  std::string out;
  for (size_t i = 0; i < N; ++i) out += (i ? ", " : "") + values[i];
  return out;
}

// The key an identity result names; False (a rejected insert) and Null give 0
// (locations::KeyOf raises 94 for Null).
int32_t IdentityKey(const Variant& identity) {
  return identity.IsNull() || identity.IsEmpty() ? 0 : locations::KeyOf(identity);
}

// The titles that name a gender, matched whole and without regard to case.
constexpr std::array<std::string_view, 5> kMaleTitles = {"MR", "SIR", "LORD", "MASTER", "MR."};
constexpr std::array<std::string_view, 8> kFemaleTitles = {"MRS", "MISS",  "MADAM", "LADY",
                                                           "MS",  "MISS.", "MRS.",  "MS."};

constexpr char kCurrentContact[] =
    "SELECT count(*) AS cnt FROM contact WHERE (valid_from IS null OR valid_from < getDate()) AND "
    "(valid_to IS null OR valid_to >= getDate()) AND ";
// Whether no current contact row meets condition (the text after kCurrentContact).
bool NoCurrentContact(const std::string& condition) {
  return AsNumber(general::GetSqlValue(kCurrentContact + condition, "")) == 0;
}

}  // namespace

std::string names::GenderFromTitle(const std::string& title) {
  const std::string upper = text::UCase(title);
  for (std::string_view t : kFemaleTitles) {
    if (upper == t) return "F";
  }
  for (std::string_view t : kMaleTitles) {
    if (upper == t) return "M";
  }
  return "";
}

int32_t address::AddIndividual(AddIndividualArgs& args) {
  db::UnitOfWork work;
  AdoptConnectionString(args.ConectionString);
  if (args.Gender.empty() && !args.Title.empty()) {
    const std::string gender = names::GenderFromTitle(args.Title);
    if (!gender.empty()) args.Gender = gender;
  }
  const bool named = !args.Title.empty() || !args.Forenames.empty() || !args.Surname.empty() ||
                     !args.Honours.empty();
  const std::string forenames = args.Forenames;
  const std::string initials = names::Initials(forenames);

  // Each derived name takes the initials of what Forenames holds at that moment;
  // the known-as name leaves only the first word there for the later ones.
  std::string known_as = "null", salutation = Quoted(args.Salutation), label = "null";
  auto parts = [&] {
    return names::NameParts{args.Title, args.Surname, args.Forenames, args.Honours,
                            names::Initials(args.Forenames)};
  };
  if (named) {
    known_as = Quoted(
        CStr(GetKnownAsName(args.Title, args.Surname, args.Forenames, args.Honours, initials, "")));
    if (args.Salutation.empty()) salutation = Quoted(names::SalutationName(parts()));
    label = Quoted(names::LabelName(parts()));
  }

  const std::string sql =
      "INSERT INTO individual (individual_status, title, forenames, initials, surname, honours, "
      "known_as, salutation, label_name, date_of_birth, gender, comments, previous_surname, "
      "overseas, exclude_direct_m, type, ni_number) VALUES (" +
      Joined(std::array<std::string, 17>{
          InsertNumber(args.Status), Quoted(args.Title), Quoted(forenames), Quoted(initials),
          Quoted(args.Surname), Quoted(args.Honours), known_as, salutation, label,
          Quoted(args.DateOfBirth), Quoted(args.Gender), Quoted(args.Comments),
          Quoted(args.PreviousSurname), Quoted(args.Overseas), Quoted(args.ExlcudeDirectMailing),
          InsertNumber(args.IndividualType), Quoted(args.NINumber)}) +
      ")";
  const int32_t individual_ref = IdentityKey(general::ExecuteReturnIdentity(sql, ""));
  LastSql = sql;
  if (individual_ref != 0) {
    // The member row is named by the label name stored with the person.
    const std::string member = "INSERT INTO member (individual_ref, account_name) VALUES (" +
                               std::to_string(individual_ref) + "," + label;
    general::ExecuteSql(member + ")", "");
    LastSql = member;
  }
  return work.Commit() ? individual_ref : 0;
}

int32_t address::AddContact(AddContactArgs& args) {
  db::UnitOfWork work;
  AdoptConnectionString(args.connectionString);
  const std::string organisation = std::to_string(args.organisationRef);
  const std::string individual = std::to_string(args.individualRef);
  if (NoCurrentContact(" main_contact = 'Y' AND organisation_ref = " + organisation) &&
      !IsYes(args.MainContact)) {
    args.MainContact = "Y";
  }
  if (NoCurrentContact("main_organisation = 'Y' AND individual_ref = " + individual) &&
      !IsYes(args.MainOrganisation)) {
    args.MainOrganisation = "Y";
  }
  // Every row of the person or organisation loses the flag, current or not.
  if (IsYes(args.MainOrganisation)) {
    general::ExecuteSql(
        "UPDATE contact SET main_organisation = null WHERE main_organisation = 'Y' AND "
        "individual_ref = " +
            individual,
        "");
  }
  if (IsYes(args.MainContact)) {
    general::ExecuteSql(
        "UPDATE contact SET main_contact = null WHERE main_contact= 'Y' AND organisation_ref = " +
            organisation,
        "");
  }
  if (args.DisplayName.empty()) {
    args.DisplayName = general::GetSqlText(
        "SELECT label_name FROM individual WHERE individual_ref = " + individual, "");
  }

  const std::string sql =
      "INSERT INTO contact (organisation_ref, individual_ref, job_title, display_name, "
      "contact_status, type, valid_from, valid_to, main_contact, main_organisation, "
      "exclude_direct_m, rank) VALUES (" +
      Joined(std::array<std::string, 12>{
          organisation, individual, Quoted(args.JobTitle), Quoted(args.DisplayName),
          InsertNumber(args.ContactStatus), InsertNumber(args.ContactType),
          DateValue(args.ValidFrom), DateValue(args.ValidTo),
          IsYes(args.MainContact) ? "'Y'" : "null", IsYes(args.MainOrganisation) ? "'Y'" : "null",
          Flag(args.ExcludeDirectM, "'N'"), std::to_string(args.Rank)}) +
      ") ";
  const int32_t contact_ref = IdentityKey(general::ExecuteReturnIdentity(sql, ""));
  LastSql = sql;
  // A rejected insert also undoes the flags reset before it.
  return work.Commit() ? contact_ref : 0;
}

int32_t address::AddOrganisation(const std::string& CompanyName, const std::string& TradingName,
                                 const std::string& labelname, int32_t OrganisationType,
                                 int32_t OrganisationStatus, const std::string& Comments,
                                 const std::string& Overseas, const std::string& HeadOffice,
                                 const std::string& ExcludeDirectM,
                                 const std::string& connectionString) {
  db::UnitOfWork work;
  AdoptConnectionString(connectionString);
  const std::string sql =
      "INSERT INTO organisation (type, company_name, trading_as, label_name, overseas, "
      "head_office, comments, status, exclude_direct_m) VALUES (" +
      Joined(std::array<std::string, 9>{
          InsertNumber(OrganisationType), Quoted(CompanyName), QuotedOr(TradingName, CompanyName),
          QuotedOr(labelname, CompanyName), Flag(Overseas), Flag(HeadOffice), Quoted(Comments),
          InsertNumber(OrganisationStatus), Flag(ExcludeDirectM)}) +
      ") ";
  const int32_t organisation_ref = IdentityKey(general::ExecuteReturnIdentity(sql, ""));
  LastSql = sql;
  if (organisation_ref != 0) {
    const std::string member = "INSERT INTO member (organisation_ref, account_name) VALUES (" +
                               std::to_string(organisation_ref) + ", " +
                               QuotedOr(labelname, CompanyName);
    general::ExecuteSql(member + ")", "");
    LastSql = member;
  }
  return work.Commit() ? organisation_ref : 0;
}

}  // namespace mervox
