// address: the location updates (one batch that rewrites the location and the
// owner's link), the owner change of a shared location and the ending of links.
#include <string>

#include "common/debug_error_capture.h"
#include "contacts/locations_internal.h"
#include "mervox/address.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using locations::Dec;

constexpr const char* kCrLf = "\r\n";

// Steps 3 to 7: the location statement with every column, ending in CR LF.
std::string LocationStatement(address& self, locations::LocationInput& in, int32_t location_ref) {
  std::string sql = "UPDATE location SET ";
  if (in.display.empty()) in.display = self.DisplayAddressName(in.address1, in.town, in.county);
  if (in.country_ref > 0) in.country = locations::CountryText(in.country_ref);
  sql += locations::UpdateText("display_name", in.display) +
         locations::UpdateText("address1", in.address1) +
         locations::UpdateText("address2", in.address2) +
         locations::UpdateText("address3", in.address3) + locations::UpdateText("town", in.town) +
         locations::UpdateText("county", in.county) +
         locations::UpdateText("postcode", in.postcode, /*upper=*/true) +
         locations::UpdateText("country", in.country) +
         locations::UpdateNumber("country_ref", in.country_ref) +
         locations::UpdateNumber("region1", in.region1) +
         locations::UpdateNumber("region2", in.region2);
  sql.resize(sql.size() - 2);
  return sql + " WHERE location_ref = " + Dec(location_ref) + kCrLf;
}

// "valid_from = GetDate(), ", "valid_from = 'text', " or "" for an empty date.
std::string DateAssignment(std::string_view column, const std::string& value) {
  if (value.empty()) return "";
  if (text::LCase(value) == "getdate()") return std::string(column) + " = GetDate(), ";
  return std::string(column) + " = '" + general::SqlQuote(value) + "', ";
}

// Step 9: the link statement (no line break of its own).
std::string LinkStatement(std::string_view head, std::string_view where, int32_t link_ref,
                          int32_t address_type, const std::string& differentiator,
                          const std::string& main, const std::string& valid_from,
                          const std::string& valid_to, const std::string& comments) {
  std::string sql(head);
  if (address_type > 0) sql += "type = " + Dec(address_type) + ", ";
  sql += locations::UpdateText("differentiator", differentiator);
  sql += "main_location = " + main + ", ";
  sql += DateAssignment("valid_from", valid_from);
  sql += DateAssignment("valid_to", valid_to);
  sql += locations::UpdateText("comments", comments);
  sql.resize(sql.size() - 2);
  return sql + std::string(where) + Dec(link_ref);
}

// Step 8: the main reset (when Main is "Y" and the owner is known); Main
// becomes "'Y'" or not_main.
std::string MainReset(std::string_view reset_head, int32_t owner, std::string& main,
                      const char* not_main) {
  if (main != "Y") {
    main = not_main;
    return "";
  }
  main = "'Y'";
  return owner > 0 ? std::string(reset_head) + Dec(owner) + kCrLf : std::string();
}

// What differs between the individual and the organisation update.
struct OwnedUpdate {
  const char* owner_select;  // the owner of the link, followed by the link key
  const char* reset_head;    // the main reset, followed by the owner key
  const char* not_main;      // what Main becomes when it is not "Y"
  const char* link_head;
  const char* link_where;
  const char* member_owner;     // the member column naming the owner
  bool last_sql_before_member;  // LastSql: the batch without the member statement
};

constexpr OwnedUpdate kIndividualUpdate{
    "SELECT individual_ref FROM individual_loc WHERE ind_loc_ref = ",
    "UPDATE individual_loc SET main_location = NULL WHERE individual_ref = ",
    "Null",
    "UPDATE individual_loc SET ",
    " WHERE ind_loc_ref = ",
    "individual_ref",
    true};
constexpr OwnedUpdate kOrganisationUpdate{
    "SELECT organisation_ref FROM organisation_loc WHERE org_loc_ref = ",
    "UPDATE organisation_loc SET main_location = NULL WHERE organisation_ref = ",
    "'N'",
    "UPDATE organisation_loc SET ",
    " WHERE org_loc_ref = ",
    "organisation_ref",
    false};

// The location, main reset, link and member invoice statements as one batch.
int32_t UpdateOwnedAddress(address& self, const OwnedUpdate& kind, int32_t location_ref,
                           int32_t link_ref, locations::LocationInput& in,
                           const std::string& differentiator, int32_t address_type,
                           std::string& main, const std::string& valid_from,
                           const std::string& valid_to, bool is_invoice_address,
                           const std::string& comments, const std::string& connection_string) {
  db::UnitOfWork work;
  if (!connection_string.empty()) CurrentPageContext().ConnectionString = connection_string;
  int32_t owner = 0;
  if (link_ref > 0) {
    owner =
        locations::KeyOf(general::GetSqlValue(std::string(kind.owner_select) + Dec(link_ref), ""));
  }
  std::string batch = LocationStatement(self, in, location_ref);
  batch += MainReset(kind.reset_head, owner, main, kind.not_main);
  if (link_ref > 0) {
    batch += LinkStatement(kind.link_head, kind.link_where, link_ref, address_type, differentiator,
                           main, valid_from, valid_to, comments);
  }
  if (kind.last_sql_before_member) self.LastSql = batch;
  if (is_invoice_address && owner > 0) {
    batch += std::string(kCrLf) + "UPDATE member SET invoice_location = " + Dec(location_ref) +
             " WHERE " + kind.member_owner + " = " + Dec(owner);
  }
  general::ExecuteSql(batch, "");
  if (!kind.last_sql_before_member) self.LastSql = batch;
  return work.Commit() ? location_ref : 0;
}

}  // namespace

int32_t address::UpdateIndividualAddress(
    int32_t LocationRef, int32_t IndLocRef, std::string& Display, const std::string& Differentiator,
    const std::string& Address1, const std::string& Address2, const std::string& Address3,
    const std::string& Town, const std::string& County, const std::string& Postcode,
    std::string& Country, int32_t CountryRef, int32_t AddressType, int32_t Region1, int16_t Region2,
    std::string& Main, const std::string& ValidFrom, const std::string& ValidTo,
    bool IsInvoiceAddress, const std::string& Comments, const std::string& connectionString) {
  locations::LocationInput in{Display,  Address1, Address2,   Address3, Town,   County,
                              Postcode, Country,  CountryRef, Region1,  Region2};
  return UpdateOwnedAddress(*this, kIndividualUpdate, LocationRef, IndLocRef, in, Differentiator,
                            AddressType, Main, ValidFrom, ValidTo, IsInvoiceAddress, Comments,
                            connectionString);
}

int32_t address::UpdateOrganisationAddress(
    int32_t LocationRef, int32_t OrgLocRef, std::string& Display, const std::string& Differentiator,
    const std::string& Address1, const std::string& Address2, const std::string& Address3,
    const std::string& Town, const std::string& County, const std::string& Postcode,
    std::string& Country, int32_t CountryRef, int32_t AddressType, int32_t Region1, int16_t Region2,
    std::string& Main, const std::string& ValidFrom, const std::string& ValidTo,
    bool IsInvoiceAddress, const std::string& Comments, const std::string& connectionString) {
  locations::LocationInput in{Display,  Address1, Address2,   Address3, Town,   County,
                              Postcode, Country,  CountryRef, Region1,  Region2};
  return UpdateOwnedAddress(*this, kOrganisationUpdate, LocationRef, OrgLocRef, in, Differentiator,
                            AddressType, Main, ValidFrom, ValidTo, IsInvoiceAddress, Comments,
                            connectionString);
}

int32_t address::UpdateContactAddress(
    int32_t ContLocRef, std::string& Display, const std::string& Differentiator,
    const std::string& Address1, const std::string& Address2, const std::string& Address3,
    const std::string& Town, const std::string& County, const std::string& Postcode,
    std::string& Country, int32_t CountryRef, int32_t AddressType, int32_t Region1, int16_t Region2,
    std::string& Main, const std::string& ValidFrom, const std::string& ValidTo,
    const std::string& Comments, const std::string& connectionString) {
  db::UnitOfWork work;
  int32_t result = 0;
  bool trapped = DebugErrorCapture(LastError, ErrorNumberText, [&] {
    if (!connectionString.empty()) CurrentPageContext().ConnectionString = connectionString;
    LastSql = "SELECT contact_ref FROM contact_loc WHERE cont_loc_ref = " + Dec(ContLocRef);
    int32_t owner = locations::KeyOf(general::GetSqlValue(LastSql, ""));
    LastSql = "SELECT location_ref FROM contact_loc WHERE cont_loc_ref = " + Dec(ContLocRef);
    Variant location = general::GetSqlValue(LastSql, "");
    // A link key that names no link must not become SQL of any kind.
    if (location.type() == VarType::Boolean) {
      throw AutomationError(kErrInvalidArgument,
                            "No contact address link " + Dec(ContLocRef) + " was found");
    }
    int32_t location_ref = CLng(location);

    locations::LocationInput in{Display,  Address1, Address2,   Address3, Town,   County,
                                Postcode, Country,  CountryRef, Region1,  Region2};
    std::string batch = LocationStatement(*this, in, location_ref);
    batch += MainReset("UPDATE contact_loc SET main_location = NULL WHERE contact_ref = ", owner,
                       Main, "Null");
    if (ContLocRef > 0) {
      batch += LinkStatement("UPDATE contact_loc SET ", " WHERE cont_loc_ref = ", ContLocRef,
                             AddressType, Differentiator, Main, ValidFrom, ValidTo, Comments);
    }
    LastSql = batch;
    general::ExecuteSql(batch, "");
    result = location_ref;
    work.Commit();
  });
  const PageContext& context = CurrentPageContext();
  if (!trapped && context.DebugMode && !context.ErrorsOnly) LastError = "0: ";
  return work.committed() ? result : 0;
}

bool address::ChangeLocationOwner(int32_t LocationRef, int32_t NewOwnerRef,
                                  const std::string& EntityType) {
  db::UnitOfWork work;
  bool result = false;
  std::string in_hand;
  bool trapped = DebugErrorCapture(LastError, ErrorNumberText, [&] {
    std::string letter = text::UCase(text::Left(EntityType, 1));
    const char* test = nullptr;
    const char* grant = nullptr;
    if (letter == "O") {
      test = "SELECT count(*) FROM organisation_loc WHERE org_loc_ref = ";
      grant = "UPDATE organisation_loc SET edit_link = 1 WHERE org_loc_ref = ";
    } else if (letter == "I") {
      test = "SELECT count(*) FROM individual_loc WHERE ind_loc_ref = ";
      grant = "UPDATE individual_loc SET edit_link = 1 WHERE ind_loc_ref = ";
    } else if (letter == "C") {
      test = "SELECT count(*) FROM contact_loc WHERE cont_loc_ref = ";
      grant = "UPDATE contact_loc SET edit_link = 1 WHERE cont_loc_ref = ";
    } else {
      LastSql = "";
      return;
    }
    // The link must be one of this location's, or the right would move to another location.
    in_hand = test + Dec(NewOwnerRef) + " AND location_ref = " + Dec(LocationRef);
    if (!(locations::AsNumber(general::GetSqlValue(in_hand, "")) > 0)) {
      LastSql = "";
      return;
    }
    for (const char* table : {"contact_loc", "organisation_loc", "individual_loc"}) {
      in_hand = std::string("UPDATE ") + table +
                " SET edit_link = 0 WHERE location_ref = " + Dec(LocationRef);
      general::ExecuteSql(in_hand, "");
    }
    in_hand = grant + Dec(NewOwnerRef);
    general::ExecuteSql(in_hand, "");
    LastSql = in_hand;
    result = true;
    work.Commit();
  });
  if (trapped) LastSql = in_hand;
  // A refusal wrote nothing; its unit still ends here.
  return work.Commit() && result;
}

Variant address::InvalidateLocation(int32_t sfIndLocRef, int32_t sfOrgLocRef,
                                    int32_t sfContLocRef) {
  db::UnitOfWork work;
  if (sfIndLocRef > 0) {
    general::ExecuteSql(
        "UPDATE individual_loc SET valid_to = getdate() WHERE ind_loc_ref = " + Dec(sfIndLocRef),
        "");
  }
  if (sfOrgLocRef > 0) {
    general::ExecuteSql(
        "UPDATE organisation_loc SET valid_to = getdate() WHERE org_loc_ref = " + Dec(sfOrgLocRef),
        "");
  }
  if (sfContLocRef > 0) {
    general::ExecuteSql(
        "UPDATE contact_loc SET valid_to = getdate() WHERE cont_loc_ref = " + Dec(sfContLocRef),
        "");
  }
  work.Commit();
  return Variant();
}

}  // namespace mervox
