// address: the location updates (one batch that rewrites the location and the
// owner's link), the owner change of a shared location and the ending of links.
#include <optional>
#include <string>
#include <utility>

#include "common/debug_error_capture.h"
#include "contacts/locations_internal.h"
#include "contacts/owner_sql.h"
#include "mervox/address.h"
#include "mervox/db/unit_of_work.h"
#include "mervox/general.h"
#include "mervox/text.h"

namespace mervox {
namespace {

using locations::Dec;
using locations::Owner;
using locations::OwnerSql;
using locations::SqlOf;

constexpr const char* kCrLf = "\r\n";

// Steps 3 to 7: the location statement with every column, ending in CR LF.
std::string LocationStatement(address& self, LocationArgs& a, int32_t location_ref) {
  std::string sql = "UPDATE location SET ";
  if (a.Display.empty()) a.Display = self.DisplayAddressName(a.Address1, a.Town, a.County);
  if (a.CountryRef > 0) a.Country = locations::CountryText(a.CountryRef);
  sql += locations::UpdateText("display_name", a.Display) +
         locations::UpdateText("address1", a.Address1) +
         locations::UpdateText("address2", a.Address2) +
         locations::UpdateText("address3", a.Address3) + locations::UpdateText("town", a.Town) +
         locations::UpdateText("county", a.County) +
         locations::UpdateText("postcode", a.Postcode, /*upper=*/true) +
         locations::UpdateText("country", a.Country) +
         locations::UpdateNumber("country_ref", a.CountryRef) +
         locations::UpdateNumber("region1", a.Region1) +
         locations::UpdateNumber("region2", a.Region2);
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
std::string LinkStatement(const OwnerSql& sql, const LocationArgs& a) {
  std::string out(sql.link_update_head);
  if (a.AddressType > 0) out += "type = " + Dec(a.AddressType) + ", ";
  out += locations::UpdateText("differentiator", a.Differentiator);
  out += "main_location = " + a.Main + ", ";
  out += DateAssignment("valid_from", a.ValidFrom);
  out += DateAssignment("valid_to", a.ValidTo);
  out += locations::UpdateText("comments", a.Comments);
  out.resize(out.size() - 2);
  return out + sql.link_update_where + Dec(a.LinkRef);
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

// The location, main reset, link and member invoice statements as one batch.
int32_t UpdateOwnedAddress(address& self, const OwnerSql& sql, LocationArgs& a) {
  db::UnitOfWork work;
  AdoptConnectionString(a.connectionString);
  int32_t owner = 0;
  if (a.LinkRef > 0) {
    owner = locations::KeyOf(general::GetSqlValue(sql.owner_select + Dec(a.LinkRef), ""));
  }
  std::string batch = LocationStatement(self, a, a.LocationRef);
  batch += MainReset(sql.main_reset, owner, a.Main, sql.not_main);
  if (a.LinkRef > 0) batch += LinkStatement(sql, a);
  if (sql.last_sql_before_member) self.LastSql = batch;
  if (a.IsInvoiceAddress && owner > 0) {
    batch += std::string(kCrLf) + "UPDATE member SET invoice_location = " + Dec(a.LocationRef) +
             " WHERE " + sql.member_owner + " = " + Dec(owner);
  }
  general::ExecuteSql(batch, "");
  if (!sql.last_sql_before_member) self.LastSql = batch;
  return work.Commit() ? a.LocationRef : 0;
}

}  // namespace

int32_t address::UpdateIndividualAddress(LocationArgs& args) {
  return UpdateOwnedAddress(*this, SqlOf(Owner::kIndividual), args);
}

int32_t address::UpdateOrganisationAddress(LocationArgs& args) {
  return UpdateOwnedAddress(*this, SqlOf(Owner::kOrganisation), args);
}

int32_t address::UpdateContactAddress(LocationArgs& args) {
  const OwnerSql& sql = SqlOf(Owner::kContact);
  db::UnitOfWork work;
  int32_t result = 0;
  bool trapped = DebugErrorCapture(LastError, ErrorNumberText, [&] {
    AdoptConnectionString(args.connectionString);
    LastSql = sql.owner_select + Dec(args.LinkRef);
    int32_t owner = locations::KeyOf(general::GetSqlValue(LastSql, ""));
    LastSql = "SELECT location_ref FROM contact_loc WHERE cont_loc_ref = " + Dec(args.LinkRef);
    Variant location = general::GetSqlValue(LastSql, "");
    // A link key that names no link must not become SQL of any kind.
    if (location.type() == VarType::Boolean) {
      throw AutomationError(kErrInvalidArgument,
                            "No contact address link " + Dec(args.LinkRef) + " was found");
    }
    int32_t location_ref = CLng(location);

    std::string batch = LocationStatement(*this, args, location_ref);
    batch += MainReset(sql.main_reset, owner, args.Main, sql.not_main);
    if (args.LinkRef > 0) batch += LinkStatement(sql, args);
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
    std::optional<Owner> owner = locations::OwnerOfLetter(EntityType);
    if (!owner) {
      LastSql = "";
      return;
    }
    const OwnerSql& sql = SqlOf(*owner);
    // The link must be one of this location's, or the right would move to another location.
    in_hand = sql.link_count + Dec(NewOwnerRef) + " AND location_ref = " + Dec(LocationRef);
    if (!(locations::AsNumber(general::GetSqlValue(in_hand, "")) > 0)) {
      LastSql = "";
      return;
    }
    for (Owner each : {Owner::kContact, Owner::kOrganisation, Owner::kIndividual}) {
      in_hand = std::string("UPDATE ") + SqlOf(each).link_table +
                " SET edit_link = 0 WHERE location_ref = " + Dec(LocationRef);
      general::ExecuteSql(in_hand, "");
    }
    in_hand = sql.grant_edit + Dec(NewOwnerRef);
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
  const std::pair<Owner, int32_t> links[] = {{Owner::kIndividual, sfIndLocRef},
                                             {Owner::kOrganisation, sfOrgLocRef},
                                             {Owner::kContact, sfContLocRef}};
  for (const auto& [owner, link_ref] : links) {
    if (link_ref > 0) general::ExecuteSql(SqlOf(owner).end_link + Dec(link_ref), "");
  }
  work.Commit();
  return Variant();
}

}  // namespace mervox
