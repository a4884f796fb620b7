// address: the display name, the location inserts (a new location and its
// link) and the link writers (a link to an existing location). Each keeps the
// main-address rule and the member's invoice-address rule.
#include <string>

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

// LastError (under DebugMode) for a location insert that the engine rejected.
std::string RejectedText() {
  AutomationError rejected(0, "The location could not be inserted");
  return "Description: " + rejected.description() + "<br>Source: " + rejected.source();
}

// LastError (under DebugMode) for a link that was refused or not stored.
std::string LinkNotStoredText() {
  AutomationError refused(0, "The address link could not be inserted");
  return "Description: " + refused.description() + "<br>Source: " + refused.source();
}

// The insert family: the location row, the main rule, the link, the invoice
// rule (for owners with a member row). step follows the markers "1" to "6";
// result is set at step "5". Returns false when the location insert was
// rejected (nothing else written).
bool InsertLocation(address& self, const OwnerSql& sql, LocationArgs& a, std::string& step,
                    int32_t& result) {
  AdoptConnectionString(a.connectionString);
  step = "1";
  std::string location =
      "INSERT INTO LOCATION (display_name, address1, address2, address3, town, county, postcode, "
      "country, country_ref, region1, region2) VALUES (";
  if (a.Display.empty()) a.Display = self.DisplayAddressName(a.Address1, a.Town, a.County);
  if (a.CountryRef > 0) a.Country = locations::CountryText(a.CountryRef);
  location += locations::InsertText(a.Display) + ", " + locations::InsertText(a.Address1) + ", " +
              locations::InsertText(a.Address2) + ", " + locations::InsertText(a.Address3) + ", " +
              locations::InsertText(a.Town) + ", " + locations::InsertText(a.County) + ", " +
              locations::InsertText(a.Postcode, /*upper=*/true) + ", " +
              locations::InsertText(a.Country) + ", " + locations::InsertNumber(a.CountryRef) +
              ", " + locations::InsertNumber(a.Region1) + ", " +
              locations::InsertNumber(a.Region2) + ")";
  if (a.EditLink != 0) a.EditLink = 1;

  step = "2";
  int32_t key = locations::KeyOf(general::ExecuteReturnIdentity(location, ""));
  // A rejected location must not get a link or become a member's address.
  if (key < 1) return false;

  step = "3";
  locations::ApplyMainRule(sql.main_count, sql.main_reset, a.OwnerRef, a.Main);

  step = "4";
  std::string link =
      std::string(sql.insert_link_head) + Dec(a.OwnerRef) + ", '" +
      general::SqlQuote(text::Trim(a.Differentiator)) + "', " + Dec(a.AddressType) + ", " +
      Dec(key) + ", " + "getdate(), " + a.Main + ", " + Dec(a.EditLink) + ", " +
      (a.Comments.empty() ? std::string("NULL)") : "'" + general::SqlQuote(a.Comments) + "')");
  general::ExecuteSql(link, "");

  step = "5";
  result = key;
  if (sql.member_count) {
    if (locations::MemberLacksInvoice(sql.member_count, a.OwnerRef)) a.IsInvoiceAddress = true;
    if (a.IsInvoiceAddress) {
      general::ExecuteSql("UPDATE member SET receipt_location = " + Dec(key) +
                              ", invoice_location = " + Dec(key) + sql.member_where +
                              Dec(a.OwnerRef),
                          "");
    }
  }

  step = "6";
  self.LastSql = link;
  return true;
}

// The link family: the main rule, the link and the invoice rule, as one unit
// of work. A location key below 1 is refused before anything runs; a link the
// engine refuses undoes the main rule. Returns the new link key, 0 when
// nothing was stored.
int32_t InsertLink(address& self, const OwnerSql& sql, int32_t owner, int32_t location_ref,
                   int32_t address_type, std::string& main, uint8_t edit_link,
                   bool* is_invoice_address, const std::string& differentiator,
                   const std::string& connection_string) {
  db::UnitOfWork work;
  AdoptConnectionString(connection_string);
  auto not_stored = [&] {
    if (CurrentPageContext().DebugMode) self.LastError = LinkNotStoredText();
    return 0;
  };
  // No link may point at location 0.
  if (location_ref < 1) return not_stored();
  locations::ApplyMainRule(sql.main_count, sql.main_reset, owner, main);
  std::string link = std::string(sql.link_head) + Dec(owner) + ", " + Dec(address_type) + ", " +
                     Dec(location_ref) + ", " + "getdate(), " + main + ", '" +
                     general::SqlQuote(differentiator) + "', " + Dec(edit_link) + ")";
  int32_t key = locations::KeyOf(general::ExecuteReturnIdentity(link, ""));
  if (is_invoice_address) {
    if (locations::MemberLacksInvoice(sql.member_count, owner)) *is_invoice_address = true;
    if (*is_invoice_address && key >= 1) {
      general::ExecuteSql("UPDATE member SET invoice_location = " + Dec(location_ref) +
                              sql.member_where + Dec(owner),
                          "");
    }
  }
  self.LastSql = link;
  if (!work.Commit()) return not_stored();
  return key;
}

// The insert of a contact's or an organisation's address: no error trap, a
// rejected location noted in LastError with DebugMode.
int32_t InsertWithoutTrap(address& self, const OwnerSql& sql, LocationArgs& args) {
  db::UnitOfWork work;
  int32_t result = 0;
  std::string step;
  bool stored = InsertLocation(self, sql, args, step, result);
  work.Commit();
  if (!stored && CurrentPageContext().DebugMode) self.LastError = RejectedText();
  return work.committed() ? result : 0;
}

}  // namespace

std::string address::DisplayAddressName(const std::string& Address1, const std::string& Town,
                                        const std::string& County) {
  std::string name;
  DebugErrorCapture(
      LastError,
      [](const AutomationError& e) { return "DisplayAddressName:- " + ErrorNumberText(e); },
      [&] {
        for (const std::string* part : {&Address1, &Town, &County}) {
          std::string trimmed = text::Trim(*part);
          if (trimmed.empty()) continue;
          name += (part == &County ? text::UCase(trimmed) : trimmed) + ", ";
        }
        if (name.size() >= 2) name.resize(name.size() - 2);
      });
  return name;
}

int32_t address::InsertIndividualAddress(LocationArgs& args) {
  db::UnitOfWork work;
  int32_t result = 0;
  std::string step;
  bool stored = true;
  auto shape = [&](const AutomationError& e) { return ErrorStepText(e, step + " of 6"); };
  DebugErrorCapture(LastError, shape, [&] {
    stored = InsertLocation(*this, SqlOf(Owner::kIndividual), args, step, result);
    work.Commit();
  });
  if (!stored && CurrentPageContext().DebugMode) {
    LastError = RejectedText() + "<br>Step: 2 of 6";
  }
  return work.committed() ? result : 0;
}

int32_t address::InsertContactAddress(LocationArgs& args) {
  return InsertWithoutTrap(*this, SqlOf(Owner::kContact), args);
}

int32_t address::InsertOrganisationAddress(LocationArgs& args) {
  return InsertWithoutTrap(*this, SqlOf(Owner::kOrganisation), args);
}

int32_t address::CreateIndividualLinkAddress(int32_t individualRef, int32_t LocationRef,
                                             int32_t AddressType, std::string& Main,
                                             uint8_t EditLink, bool& IsInvoiceAddress,
                                             const std::string& Differentiator,
                                             const std::string& connectionString) {
  return InsertLink(*this, SqlOf(Owner::kIndividual), individualRef, LocationRef, AddressType, Main,
                    EditLink, &IsInvoiceAddress, Differentiator, connectionString);
}

int32_t address::CreateContactLinkAddress(int32_t contactRef, int32_t LocationRef,
                                          int32_t AddressType, std::string& Main, uint8_t EditLink,
                                          const std::string& Differentiator,
                                          const std::string& connectionString) {
  return InsertLink(*this, SqlOf(Owner::kContact), contactRef, LocationRef, AddressType, Main,
                    EditLink, nullptr, Differentiator, connectionString);
}

int32_t address::CreateOrganisationLinkAddress(int32_t organisationRef, int32_t LocationRef,
                                               int32_t AddressType, std::string& Main,
                                               uint8_t EditLink, bool& IsInvoiceAddress,
                                               const std::string& Differentiator,
                                               const std::string& connectionString) {
  return InsertLink(*this, SqlOf(Owner::kOrganisation), organisationRef, LocationRef, AddressType,
                    Main, EditLink, &IsInvoiceAddress, Differentiator, connectionString);
}

}  // namespace mervox
